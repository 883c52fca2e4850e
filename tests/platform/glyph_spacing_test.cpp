// Laying out a line glyph by glyph: letters keep a clear pixel between them and otherwise stay
// where the face puts them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/glyph_spacing.h"

namespace nova {
namespace {

// A glyph from rows of characters: '#' full ink, '+' a faint fringe (below the ink level), '.' none.
GlyphBitmap Glyph(int pen, std::vector<std::string> rows, int left = 0) {
    GlyphBitmap g;
    g.Pen = pen;
    g.Left = left;
    g.Height = static_cast<int>(rows.size());
    g.Width = static_cast<int>(rows[0].size());
    for (const std::string& row : rows)
        for (char c : row) g.Alpha.push_back(c == '#' ? 255 : c == '+' ? InkLevel - 1 : 0);
    return g;
}

std::vector<std::string> Picture(const LineCoverage& line) {
    std::vector<std::string> rows;
    for (int y = 0; y < line.Height; ++y) {
        std::string row;
        for (int x = 0; x < line.Width; ++x) {
            const uint8_t a = line.Alpha[static_cast<std::size_t>(y) * line.Width + x];
            row += a == 0 ? '.' : a >= InkLevel ? '#' : '+';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(GlyphSpacing, LettersThatWouldTouchAreMovedApartByWhatItTakes) {
    struct Case {
        const char* Name;
        std::vector<GlyphBitmap> Glyphs;
        int Advance;
        std::vector<std::string> Want;
    };
    const Case cases[] = {
        {"apart already: where the face puts them", {Glyph(0, {"#.", "#."}), Glyph(3, {"#.", "#."})}, 5,
         {"#..#.", "#..#."}},
        {"side by side: one clear column", {Glyph(0, {"#.", "#."}), Glyph(1, {"#.", "#."})}, 3,
         {"#.#.", "#.#."}},
        {"overlapping: moved past, and the glyph after it with it",
         {Glyph(0, {"##", "##"}), Glyph(1, {"#", "#"}), Glyph(3, {"#", "#"})}, 4,
         {"##.#.#", "##.#.#"}},
        {"touching only at a corner counts", {Glyph(0, {"#.", ".."}), Glyph(1, {"..", "#."})}, 3,
         {"#...", "..#."}},
        {"a faint fringe may touch", {Glyph(0, {"#+"}), Glyph(2, {"#"})}, 3, {"#+#"}},
        {"ink left of the first pen widens the line to the left", {Glyph(0, {"##"}, -1), Glyph(1, {"#"})}, 2,
         {"##.#"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Picture(SpaceGlyphsApart(c.Glyphs, c.Advance, static_cast<int>(c.Want.size()))), c.Want) << c.Name;
}

// A glyph that cannot get clear (a broken face, ink all over) moves a bounded way and no further.
TEST(GlyphSpacing, NoGlyphMovesWithoutEnd) {
    const std::vector<GlyphBitmap> glyphs = {Glyph(0, {"####################"}), Glyph(0, {"####################"})};
    const LineCoverage line = SpaceGlyphsApart(glyphs, 20, 1);
    EXPECT_LE(line.Width, 20 + 2 + 1);
    const std::vector<GlyphBitmap> empty;
    EXPECT_EQ(SpaceGlyphsApart(empty, 7, 3).Width, 7);
    EXPECT_EQ(SpaceGlyphsApart(glyphs, 20, 0).Width, 0);
}

}  // namespace
}  // namespace nova
