#pragma once
// The conductor of a game: one play frame, and the stage script it drives.
#include <cstdint>

namespace nova {
struct Game;

// One play frame: UpdatePlayObjects, DrawFrame, AdvanceStageClock.
void PlayFrame(Game& g);
void UpdatePlayObjects(Game& g);  // input, ship, enemies, shots, effects
void AdvanceStageClock(Game& g);  // the stage clock, its events and the sound lock
void SetupStage(Game& g, int16_t stage);
void SpawnWaveEnemy(Game& g, int slot);
void SpawnBossGroup(Game& g, int16_t stage);
// Runs right after a boss has been destroyed and scored: clears the field, moves to the next stage.
void ClearStage(Game& g);
}  // namespace nova
