/*
 * Pins down the numeric ground rules of the game: halves round to the even neighbour, random draws
 * stay within an inclusive range, and equal seeds replay equal sequences.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/game_fixture.h"
#include "game/random.h"

namespace nova {
namespace {

using testing::GameTest;

TEST(RoundingTest, HalvesGoToTheEvenNeighbour) {
    struct Case { double in; int16_t out; };
    for (const Case c : {Case{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                         {10.5, 10}, {11.5, 12}, {2.4999, 2}, {2.5001, 3}, {-7.2, -7}}) {
        EXPECT_EQ(RoundToInt16(c.in), c.out) << c.in;
        EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
    }
}

TEST_F(GameTest, RandomIntStaysInItsInclusiveRangeAndReachesBothEnds) {
    g.Random.Seed(7);
    // With 20000 draws over four values a missing end is practically impossible by chance, so the
    // flags catch a range that leaves out a bound.
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 20000; ++i) {
        int32_t v = RandomInt(g, 2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LE(v, 5);
        sawLow |= v == 2;
        sawHigh |= v == 5;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    double p = RandomInt(g, 10.25, 54.25);  // positions: Low plus a whole number
    EXPECT_EQ(p - 10.25, std::floor(p - 10.25));
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
    Rng a, b, c;
    a.Seed(42);
    b.Seed(42);
    c.Seed(43);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.NextU32(), b.NextU32());
    // A fresh generator is needed because a and b are 100 draws on by now; this compares the first
    // draw of seed 42 with the first of seed 43.
    Rng d;
    d.Seed(42);
    EXPECT_NE(d.NextU32(), c.NextU32());
}

}  // namespace
}  // namespace nova
