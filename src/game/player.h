#pragma once
#include <cstdint>

namespace nova {
struct Game;

void UpdatePlayer(Game& g);
// Puts one shot of `kind` (1 normal, 2 charge) into PlayerShots; the caller has counted it in ShotsAlive.
void SpawnPlayerShot(Game& g, int16_t kind);
}  // namespace nova
