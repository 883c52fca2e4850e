/*
 * Keeps a set of falling background stars in g.Stars: InitStarField scatters them, then each
 * StepStarField call paints every star on g.DISPLAY and moves it down. The stars must be filled in
 * before the first step, which draws them as it finds them. Both functions take positions, speeds
 * and colours from RandomInt on g, so adding, dropping or reordering a draw changes what later
 * draws give.
 */
#include "render/star_field.h"

#include <array>

#include "game/game.h"
#include "game/random.h"
#include "render/damage.h"
#include "render/palette.h"

namespace nova {

namespace {

constexpr std::array<int16_t, 3> StarColours = {15, 14, 11};  // by the draw 0..2
constexpr int16_t LowestStarRow = 499;  // a star below it wraps to the top

int16_t DrawStarColour(Game& g) { return StarColours[static_cast<std::size_t>(RandomInt(g, 0, 2))]; }

// A star is two by two pixels, its lower left one at (x, y); the parts off the picture are left out.
void DrawStar(Image& img, int x, int y, uint32_t rgb) {
    // The bounds are half open, right and bottom excluded. A star just wrapped to y = 0 gets top 0
    // and bottom 1, so only its lower row shows.
    const int left = x < 0 ? 0 : x, right = x + 2 > img.Width ? img.Width : x + 2;
    const int top = y - 1 < 0 ? 0 : y - 1, bottom = y + 1 > img.Height ? img.Height : y + 1;
    if (left >= right || top >= bottom) return;
    DrawAccess::Mark(img, left, top, right - left, bottom - top);
    uint32_t* const pixels = DrawAccess::Pixels(img);
    for (int row = top; row < bottom; ++row)
        for (int col = left; col < right; ++col) pixels[static_cast<std::size_t>(row) * img.Width + col] = rgb;
}

}  // namespace

void InitStarField(Game& g) {
    for (int i = 0; i < StarCount; ++i) {
        StarPoint& s = g.Stars[static_cast<std::size_t>(i)];
        s.X = static_cast<int16_t>(RandomInt(g, 0, 480));
        s.Y = static_cast<int16_t>(RandomInt(g, 0, 499));
        s.Speed = static_cast<int16_t>(RandomInt(g, 2, 5));
        s.ColourIndex = DrawStarColour(g);
    }
}

void StepStarField(Game& g) {
    Image& display = g.DISPLAY;
    for (int i = 0; i < StarCount; ++i) {
        StarPoint& s = g.Stars[static_cast<std::size_t>(i)];
        const uint32_t rgb = PaletteColour(s.ColourIndex);
        DrawStar(display, s.X, s.Y, rgb);
        // With scrolling off the stars are still drawn, just not moved.
        if (g.ScrollOn == Bool16True) s.Y = static_cast<int16_t>(s.Y + s.Speed);
        if (s.Y > LowestStarRow) {
            s.Y = 0;
            s.X = static_cast<int16_t>(RandomInt(g, 1, 480));
            s.Speed = static_cast<int16_t>(RandomInt(g, 3, 10));
            s.ColourIndex = DrawStarColour(g);
        }
    }
}

}  // namespace nova
