#pragma once
// The texts of the title, option, pause and ending screens, drawn by DrawFrame over the play field.
#include <string>
#include <vector>

namespace nova {
struct Game;

void DrawTitleTexts(Game& g);
void DrawOptionTexts(Game& g);
void DrawPauseTexts(Game& g);
void DrawEndingTexts(Game& g);  // also applies the last bonus at StageFrame -50

// One text of a screen, bold and italic, in drawing order (a shadow comes before its text).
struct TextRow {
    std::string Text;  // UTF-8
    int Size, Colour, X, Y;
    bool operator==(const TextRow&) const = default;
};
using TextRows = std::vector<TextRow>;

// What each screen draws this frame, as data; the Draw routines above draw exactly these.
TextRows TitleTextRows(Game& g);  // not const: the names' display text is cached in the game
TextRows OptionTextRows(const Game& g);
TextRows PauseTextRows();
TextRows EndingTextRows(const Game& g);
// The ending's last bonus, (Lives + 1) x 500 up to 10000, added once with the score kept at 30000.
void ApplyLastBonus(Game& g);
}  // namespace nova
