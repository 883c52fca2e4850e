// placeholder until the screen texts are built
#include "render/screen_texts.h"
namespace nova {
void DrawTitleTexts(Game&) {}
void DrawOptionTexts(Game&) {}
void DrawPauseTexts(Game&) {}
void DrawEndingTexts(Game&) {}
}  // namespace nova
