#pragma once
// The texts of the title, option, pause and ending screens, drawn by DrawFrame over the play field.
namespace nova {
struct Game;

void DrawTitleTexts(Game& g);
void DrawOptionTexts(Game& g);
void DrawPauseTexts(Game& g);
void DrawEndingTexts(Game& g);  // also applies the last bonus at StageFrame -50
}  // namespace nova
