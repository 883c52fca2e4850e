#include "render/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/game.h"
#include "platform/font.h"
#include "render/damage.h"
#include "render/palette.h"
#include "render/pixel_rows.h"

namespace nova {

void DrawText(Game& g, Image& target, std::string_view utf8, int size, int colour, int x, int y,
              int italic) {
    const TextCoverage& text = g.platform.Font().Render(utf8, size, italic == 1);
    if (text.Rows.empty()) return;
    const uint32_t rgb = PaletteColour(colour);
    const long long left = x, top = y;
    const std::size_t pitch = static_cast<std::size_t>(target.Width);
    uint32_t* pixels = nullptr;  // taken at the first row that lands on the picture
    // Row by row, from the first covered pixel to the last: painting the uncovered pixels in
    // between changes nothing, and one long stretch goes faster than many short ones.
    for (const CoveredRow& covered : text.Rows) {
        const long long row = top + covered.Y;
        if (row < 0 || row >= target.Height) continue;
        // The part of the row that lies on the surface.
        const long long from = std::max<long long>(left + covered.From, 0);
        const long long to = std::min<long long>(left + covered.To, target.Width);
        if (from >= to) continue;
        const uint8_t* alpha = text.Alpha.data() + static_cast<std::size_t>(covered.Y) * text.Width +
                               static_cast<std::size_t>(from - left);
        DrawAccess::Mark(target, static_cast<int>(from), static_cast<int>(row), static_cast<int>(to - from), 1);
        if (pixels == nullptr) pixels = DrawAccess::Pixels(target);
        uint32_t* dst = pixels + static_cast<std::size_t>(row) * pitch + static_cast<std::size_t>(from);
        BlendRow(dst, alpha, static_cast<int>(to - from), rgb);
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
