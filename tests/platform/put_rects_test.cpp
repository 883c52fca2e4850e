// The rectangles handed to the display after a frame changed some rows.
#include "platform/put_rects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nova {
namespace {

// Builds `count` row spans, all default (unchanged) except those in `set`, each paired with its
// row number. A row number must be below `count`, as nothing checks it, and a repeated one keeps
// its last span.
std::vector<RowSpan> Rows(int count, std::vector<std::pair<int, RowSpan>> set) {
    std::vector<RowSpan> rows(static_cast<std::size_t>(count));
    for (auto [y, s] : set) rows[static_cast<std::size_t>(y)] = s;
    return rows;
}

TEST(PutRects, RowsAreBandedWhileTheBandWastesLittleAndScaledIntoTheWindow) {
    struct Case {
        std::string name;
        std::vector<RowSpan> rows;
        int scale, left, top;
        std::vector<PutRect> want;
    };
    // Waste is a band's area less its rows' own stretches. Joining a 480-wide row to one 16-wide
    // row wastes 2 * 480 - 496 = 464 pixels and is accepted; joining it to five wastes 6 * 480 -
    // 560 = 2320 and is not. Waste counts in window pixels, so rows 1 and 20 waste 288 at 1x but
    // 2592 at 3x, and stay apart there. The offset is added after scaling: x 16 at 2x with left
    // 100 gives 132.
    const Case cases[] = {
        {"nothing changed", Rows(10, {}), 1, 0, 0, {}},
        {"one row", Rows(10, {{3, {16, 32}}}), 1, 0, 0, {{16, 3, 16, 1}}},
        {"neighbouring rows of one stretch make one band", Rows(10, {{3, {16, 32}}, {4, {16, 32}}, {5, {0, 48}}}),
         1, 0, 0, {{0, 3, 48, 3}}},
        {"a gap of a few narrow rows is put with them", Rows(10, {{1, {0, 16}}, {4, {0, 16}}}), 1, 0, 0,
         {{0, 1, 16, 4}}},
        {"rows far apart stay apart", Rows(400, {{10, {0, 480}}, {300, {0, 480}}}), 1, 0, 0,
         {{0, 10, 480, 1}, {0, 300, 480, 1}}},
        {"a wide row joins one narrow row", Rows(10, {{2, {0, 16}}, {3, {0, 480}}}), 1, 0, 0, {{0, 2, 480, 2}}},
        {"but not a band of narrow rows", Rows(12, {{0, {0, 16}}, {1, {0, 16}}, {2, {0, 16}}, {3, {0, 16}},
                                                    {4, {0, 16}}, {5, {0, 480}}}),
         1, 0, 0, {{0, 0, 16, 5}, {0, 5, 480, 1}}},
        {"scaled and moved into the window", Rows(10, {{3, {16, 32}}}), 2, 100, 20, {{132, 26, 32, 2}}},
        {"at 3x rows that merge at 1x stay apart", Rows(40, {{1, {0, 16}}, {20, {0, 16}}}), 3, 0, 0,
         {{0, 3, 48, 3}, {0, 60, 48, 3}}},
    };
    for (const Case& c : cases) {
        std::vector<PutRect> got;
        RectsForRowSpans(c.rows, c.scale, c.left, c.top, got);
        EXPECT_EQ(got, c.want) << c.name;
    }
}

// Whatever the rows, every changed pixel is inside exactly one rectangle's rows, and no band
// holds more than the slack beyond its rows' own stretches.
TEST(PutRects, EveryChangedPixelIsCoveredAndNoBandWastesMoreThanTheSlack) {
    // A fixed seed makes every run draw the same rows, so a failing round can be repeated; the
    // unsigned arithmetic wraps by definition.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 200; ++round) {
        std::vector<RowSpan> rows(480);
        for (RowSpan& r : rows) {
            if (next() % 4 != 0) continue;
            // Stretches start on multiples of 16, and the end is not clamped: a start of 464 ends
            // beyond 480 for any width above 16.
            const int a = static_cast<int>(next() % 30) * 16;
            r = {a, a + 16 * static_cast<int>(1 + next() % 4)};
        }
        const int scale = 1 + round % 3;
        std::vector<PutRect> got;
        RectsForRowSpans(rows, scale, 0, 0, got);
        for (int y = 0; y < 480; ++y) {
            if (rows[y].X1 <= rows[y].X0) continue;
            // Zero would mean a changed row is never put, two that bands overlap.
            int covering = 0;
            for (const PutRect& r : got)
                if (r.Y <= y * scale && y * scale < r.Y + r.H) {
                    ++covering;
                    EXPECT_LE(r.X, rows[y].X0 * scale);
                    EXPECT_GE(r.X + r.W, rows[y].X1 * scale);
                }
            EXPECT_EQ(covering, 1) << "row " << y;
        }
        for (const PutRect& r : got) {
            // With left and top at 0, dividing by the scale turns a band back into frame rows;
            // unchanged rows inside it add nothing to `own`, so they count as waste.
            int64_t own = 0;
            for (int y = r.Y / scale; y < (r.Y + r.H) / scale; ++y)
                own += static_cast<int64_t>(rows[y].X1 > rows[y].X0 ? rows[y].X1 - rows[y].X0 : 0) * scale * scale;
            EXPECT_LE(static_cast<int64_t>(r.W) * r.H - own, PutMergeSlack);
        }
    }
}

}  // namespace
}  // namespace nova
