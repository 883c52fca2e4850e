// placeholder until the enemies are built
#include "game/enemies.h"
#include "game/game.h"
namespace nova {
void InitEnemy(Game& g, int slot, int16_t type) { g.Enemies[slot].Type = type; g.Enemies[slot].Active = 1; }
void UpdateEnemy(Game&, int, int16_t) {}
}  // namespace nova
