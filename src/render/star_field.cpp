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

void SetPixel(Image& img, int x, int y, uint32_t rgb) {
    if (x >= 0 && x < img.Width && y >= 0 && y < img.Height)
        DrawAccess::Pixels(img)[static_cast<std::size_t>(y) * img.Width + x] = rgb;
}

// A star is two by two pixels, its lower left one at (x, y).
void DrawStar(Image& img, int x, int y, uint32_t rgb) {
    DrawAccess::Mark(img, x, y - 1, 2, 2);
    SetPixel(img, x, y, rgb);
    SetPixel(img, x, y - 1, rgb);
    SetPixel(img, x + 1, y, rgb);
    SetPixel(img, x + 1, y - 1, rgb);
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
