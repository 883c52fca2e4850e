#pragma once
// Which rectangles of a window to hand to the display after a frame changed only some rows:
// each row's changed stretch, rows taken together into bands where one larger rectangle costs
// the display less than another request would. Plain data, no window: the window's side and
// the measuring tool's reference program use the same rule.
#include <cstdint>
#include <vector>

namespace nova {

struct RowSpan {
    int X0 = 0, X1 = 0;  // pixels [X0, X1) of the row changed; empty when X1 <= X0
};

struct PutRect {
    int X = 0, Y = 0, W = 0, H = 0;  // pixels
    friend bool operator==(const PutRect&, const PutRect&) = default;
};

// About what one more put request costs an X server, in pixels copied: two rows' stretches
// are put as one rectangle when that rectangle holds at most this many pixels more than they do.
constexpr int64_t PutMergeSlack = 2048;

// The rectangles covering every row's span (row y is spans[y]), scaled by `scale` and moved by
// (`left`, `top`): window pixels. `slack` is counted in window pixels.
void RectsForRowSpans(const std::vector<RowSpan>& spans, int scale, int left, int top, std::vector<PutRect>& out,
                      int64_t slack = PutMergeSlack);

}  // namespace nova
