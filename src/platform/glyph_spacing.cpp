#include "platform/glyph_spacing.h"

#include <algorithm>
#include <cstddef>

namespace nova {

namespace {

// A glyph never moves further than this from where the face puts it: a bitmap of ink only at its
// far edge (or a broken face) cannot stretch the line without end.
int MostShift(int height) { return std::max(2, height / 2); }

}  // namespace

int BoldColumns(int size) { return std::max(1, (size + 10) / 20); }

LineCoverage SpaceGlyphsApart(std::span<const GlyphBitmap> glyphs, int advance, int height) {
    LineCoverage line;
    if (height <= 0) return line;
    const int most = MostShift(height);
    int origin = 0, right = advance;  // the line's extent before any move, from the first pen
    for (const GlyphBitmap& g : glyphs) {
        origin = std::min(origin, g.Pen + g.Left);
        right = std::max(right, g.Pen + g.Left + g.Width);
    }
    const int room = right - origin + most * static_cast<int>(glyphs.size()) + 2;
    // Columns x and rows y that lie next to ink already laid (also diagonally), with a border of
    // one so that the look-up never leaves the grid.
    const int gridW = room + 2, gridH = height + 2;
    std::vector<uint8_t> nearInk(static_cast<std::size_t>(gridW) * gridH, 0);
    std::vector<uint8_t> alpha(static_cast<std::size_t>(room) * height, 0);

    const auto touches = [&](const GlyphBitmap& g, int x0) {
        for (int y = 0; y < std::min(g.Height, height); ++y)
            for (int x = 0; x < g.Width; ++x)
                if (g.Alpha[static_cast<std::size_t>(y) * g.Width + x] >= InkLevel &&
                    nearInk[static_cast<std::size_t>(y + 1) * gridW + (x0 + x + 1)])
                    return true;
        return false;
    };
    int shift = 0, inkRight = 0;
    for (const GlyphBitmap& g : glyphs) {
        if (g.Width <= 0 || g.Height <= 0 || g.Alpha.size() < static_cast<std::size_t>(g.Width) * g.Height) continue;
        const int at = g.Pen + g.Left - origin + shift;
        int moved = 0;
        while (moved < most && touches(g, at + moved)) ++moved;
        shift += moved;
        const int x0 = at + moved;
        for (int y = 0; y < std::min(g.Height, height); ++y)
            for (int x = 0; x < g.Width; ++x) {
                const uint8_t a = g.Alpha[static_cast<std::size_t>(y) * g.Width + x];
                if (a == 0) continue;
                uint8_t& out = alpha[static_cast<std::size_t>(y) * room + (x0 + x)];
                out = std::max(out, a);
                inkRight = std::max(inkRight, x0 + x + 1);
                if (a < InkLevel) continue;
                for (int dy = 0; dy <= 2; ++dy)
                    for (int dx = 0; dx <= 2; ++dx)
                        nearInk[static_cast<std::size_t>(y + dy) * gridW + (x0 + x + dx)] = 1;
            }
    }
    line.Width = std::min(room, std::max(inkRight, advance - origin + shift));
    line.Height = height;
    line.Alpha.resize(static_cast<std::size_t>(line.Width) * height);
    for (int y = 0; y < height; ++y)
        std::copy_n(alpha.begin() + static_cast<std::ptrdiff_t>(y) * room, line.Width,
                    line.Alpha.begin() + static_cast<std::ptrdiff_t>(y) * line.Width);
    return line;
}

}  // namespace nova
