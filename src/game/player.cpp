// placeholder until the player ship is built
#include "game/player.h"
#include "game/game.h"
namespace nova {
void UpdatePlayer(Game&) {}
void SpawnPlayerShot(Game&, int16_t) {}
}  // namespace nova
