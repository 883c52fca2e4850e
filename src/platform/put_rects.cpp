/*
 * Walks the rows once from the top, growing one open band and emitting it when taking in the next
 * changed row would add too many unchanged pixels.
 */
#include "platform/put_rects.h"

#include <algorithm>

namespace nova {

void RectsForRowSpans(const std::vector<RowSpan>& spans, int scale, int left, int top, std::vector<PutRect>& out,
                      int64_t slack) {
    out.clear();
    const int64_t s2 = static_cast<int64_t>(scale) * scale;
    bool open = false;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // the band being built, in the frame's pixels
    int64_t held = 0;                    // pixels its rows' own spans hold
    auto emit = [&] {
        out.push_back({left + x0 * scale, top + y0 * scale, (x1 - x0) * scale, (y1 - y0) * scale});
        open = false;
    };
    for (int y = 0; y < static_cast<int>(spans.size()); ++y) {
        const RowSpan s = spans[static_cast<std::size_t>(y)];
        // An unchanged row leaves the band open; if a later row joins, the gap counts in the
        // merged area.
        if (s.X1 <= s.X0) continue;
        const int64_t own = s.X1 - s.X0;
        if (open && y == y1 && s.X0 == x0 && s.X1 == x1) {  // the next row of the same stretch
            y1 = y + 1;
            held += own;
            continue;
        }
        if (open) {
            const int nx0 = std::min(x0, s.X0), nx1 = std::max(x1, s.X1);
            const int64_t merged = static_cast<int64_t>(nx1 - nx0) * (y + 1 - y0);
            // Spans 0..10 and 100..110 on adjacent rows merge into 220 pixels, 200 of them extra:
            // joined at scale 1, split at scale 4, where 200 * 16 = 3200 exceeds a slack of 2048.
            if ((merged - held - own) * s2 <= slack) {
                x0 = nx0;
                x1 = nx1;
                y1 = y + 1;
                held += own;
                continue;
            }
            emit();
        }
        open = true;
        x0 = s.X0;
        x1 = s.X1;
        y0 = y;
        y1 = y + 1;
        held = own;
    }
    if (open) emit();
}

}  // namespace nova
