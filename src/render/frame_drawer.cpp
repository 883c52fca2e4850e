// placeholder until the frame drawer is built
#include "render/frame_drawer.h"
#include "game/game.h"
namespace nova {
void DrawFrame(Game& g) { ShowScreen(g); }
void ShowScreen(Game& g) { g.platform.ShowFrame(g.MSCREEN); }
}  // namespace nova
