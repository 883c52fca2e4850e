#pragma once
// Everything that flies besides the ship and the enemies, and all damage.
#include <cstdint>

namespace nova {
struct Game;

void UpdatePlayerShots(Game& g);
void SpawnEnemyShot(Game& g, int enemySlot, int16_t kind);
void UpdateEnemyShot(Game& g, int shotSlot);
void KillPlayer(Game& g);
void SpawnEffect(Game& g, int enemySlot, int16_t kind);
void UpdateEffect(Game& g, int effectSlot);
}  // namespace nova
