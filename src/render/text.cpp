#include "render/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/game.h"
#include "platform/font.h"
#include "render/palette.h"

namespace nova {

namespace {

// The colour over the existing pixel by coverage, red and blue together, then green; coverage
// 255 gives the colour exactly, 0 leaves the pixel.
inline uint32_t Blend(uint32_t colour, uint32_t under, uint32_t alpha) {
    const uint32_t a = alpha + (alpha >> 7), inv = 256 - a;  // 0..255 onto 0..256
    const uint32_t rb = (((colour & 0xFF00FFu) * a + (under & 0xFF00FFu) * inv) >> 8) & 0xFF00FFu;
    const uint32_t g = (((colour & 0x00FF00u) * a + (under & 0x00FF00u) * inv) >> 8) & 0x00FF00u;
    return rb | g;
}

// Paints `n` pixels of one stretch: solid ones take the colour, the others blend by coverage.
inline void PaintStretch(uint32_t* dst, const uint8_t* alpha, std::size_t n, bool solid, uint32_t rgb) {
    if (solid) {
        std::fill_n(dst, n, rgb);
    } else {
        for (std::size_t i = 0; i < n; ++i) dst[i] = Blend(rgb, dst[i], alpha[i]);
    }
}

}  // namespace

void DrawText(Game& g, Image& target, std::string_view utf8, int size, int colour, int x, int y,
              int italic) {
    const TextCoverage& text = g.platform.Font().Render(utf8, size, italic == 1);
    if (text.Runs.empty()) return;
    const uint32_t rgb = PaletteColour(colour);
    const long long left = x, top = y;
    const std::size_t pitch = static_cast<std::size_t>(target.Width);

    if (left >= 0 && top >= 0 && left + text.Width <= target.Width && top + text.Height <= target.Height) {
        // The usual case, the whole text on the surface: no stretch needs clipping.
        uint32_t* origin = target.Pixels.data() + static_cast<std::size_t>(top) * pitch + static_cast<std::size_t>(left);
        const std::size_t alphaPitch = static_cast<std::size_t>(text.Width);
        for (const CoverageRun& run : text.Runs) {
            const std::size_t rowStart = static_cast<std::size_t>(run.Y), column = static_cast<std::size_t>(run.X);
            PaintStretch(origin + rowStart * pitch + column, text.Alpha.data() + rowStart * alphaPitch + column,
                         static_cast<std::size_t>(run.Length), run.Solid, rgb);
        }
        return;
    }
    for (const CoverageRun& run : text.Runs) {
        long long row = top + run.Y;
        if (row < 0 || row >= target.Height) continue;
        // The part of the stretch that lies on the surface.
        long long from = std::max<long long>(left + run.X, 0);
        long long to = std::min<long long>(left + run.X + run.Length, target.Width);
        if (from >= to) continue;
        const uint8_t* alpha = text.Alpha.data() + static_cast<std::size_t>(run.Y) * text.Width +
                               static_cast<std::size_t>(from - left);
        uint32_t* dst = target.Pixels.data() + static_cast<std::size_t>(row) * pitch + static_cast<std::size_t>(from);
        PaintStretch(dst, alpha, static_cast<std::size_t>(to - from), run.Solid, rgb);
    }
}

std::string SignedNumberText(double v) {
    if (!(std::fabs(v) < 1e15)) v = std::isnan(v) ? 0.0 : std::copysign(1e15, v);  // stays printable
    long long n = std::llround(v);
    return (n >= 0 ? " " : "-") + std::to_string(n >= 0 ? n : -n);
}

std::string ZeroPadded(int value, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*d", std::clamp(digits, 0, 20), value);
    return buf;
}

}  // namespace nova
