#include "render/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/game.h"
#include "platform/font.h"
#include "render/palette.h"

namespace nova {

namespace {

// round(v / 255) for v in 0 .. 255 * 255, without a division.
inline uint32_t Div255(uint32_t v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// The colour over the existing pixel by coverage; full coverage gives the colour exactly.
inline uint32_t Blend(uint32_t colour, uint32_t under, uint32_t alpha) {
    uint32_t inv = 255 - alpha, out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t c = (colour >> shift) & 0xFF, u = (under >> shift) & 0xFF;
        out |= Div255(c * alpha + u * inv) << shift;
    }
    return out;
}

}  // namespace

void DrawText(Game& g, Image& target, std::string_view utf8, int size, int colour, int x, int y,
              int italic) {
    const TextCoverage& text = g.platform.Font().Render(utf8, size, italic == 1);
    const uint32_t rgb = PaletteColour(colour);
    const long long left = x, top = y;
    for (const CoverageRun& run : text.Runs) {
        long long row = top + run.Y;
        if (row < 0 || row >= target.Height) continue;
        // The part of the stretch that lies on the surface.
        long long from = std::max<long long>(left + run.X, 0);
        long long to = std::min<long long>(left + run.X + run.Length, target.Width);
        if (from >= to) continue;
        const uint8_t* alpha = text.Alpha.data() + static_cast<std::size_t>(run.Y) * text.Width +
                               static_cast<std::size_t>(from - left);
        uint32_t* dst = target.Pixels.data() + static_cast<std::size_t>(row) * target.Width +
                        static_cast<std::size_t>(from);
        for (long long i = 0, n = to - from; i < n; ++i)
            dst[i] = alpha[i] == 255 ? rgb : Blend(rgb, dst[i], alpha[i]);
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
