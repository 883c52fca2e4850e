// The schedule of the window's one-second timer on the wrapping millisecond clock.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/sdl_pacing.h"

namespace nova::sdl {
namespace {

struct Step {
    uint32_t now;  // ms
    bool due;
};

void RunTimer(uint32_t start, const std::vector<Step>& steps) {
    IntervalTimer timer(1000);
    timer.Start(start);
    for (const auto& s : steps) EXPECT_EQ(timer.Due(s.now), s.due) << "at " << s.now << " (start " << start << ")";
}

TEST(IntervalTimerTest, FiresOncePerSecondKeepingItsPhase) {
    RunTimer(500, {{500, false}, {1499, false}, {1500, true}, {1500, false}, {2000, false},
              {2530, true},   // late by 30 ms: the next one is still due at 3500
              {3499, false}, {3500, true}});
}

TEST(IntervalTimerTest, ALongStallFiresOnceAndMissedSecondsAreNotMadeUp) {
    RunTimer(0, {{5300, true}, {5300, false}, {5999, false}, {6000, true}});
}

TEST(IntervalTimerTest, TheClockWrappingChangesNothing) {
    const uint32_t start = 0xFFFFFE00u;  // 512 ms before the wrap
    RunTimer(start, {{0xFFFFFFFFu, false}, {487u, false}, {488u, true}, {1487u, false}, {1488u, true}});
}

}  // namespace
}  // namespace nova::sdl
