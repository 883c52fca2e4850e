// placeholder until shots, effects and hits are built
#include "game/shots.h"
#include "game/game.h"
namespace nova {
void UpdatePlayerShots(Game&) {}
void SpawnEnemyShot(Game&, int, int16_t) {}
void UpdateEnemyShot(Game&, int) {}
void KillPlayer(Game&) {}
void SpawnEffect(Game&, int, int16_t) {}
void UpdateEffect(Game&, int) {}
}  // namespace nova
