// The boss's sine: the same bits on every machine and C library, close to the true sine, and the
// same sweep as the C library's sine gave the games recorded before it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "game/enemy_tables.h"
#include "game/random.h"
#include "game/sine.h"

namespace nova {
namespace {

uint64_t Bits(double v) {
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Written down from the Linux build; every other build must give them too.
TEST(DeterministicSin, GivesTheseBitsOnEveryMachine) {
    struct Case {
        double x;
        uint64_t bits;
    };
    const Case cases[] = {
        {0.5, 0x3fdeaee8744b05f0ull},                 // below pi/4: no reduction
        {-0.7, 0xbfe49d6e694619b8ull},
        {1.0, 0x3feaed548f090ceeull},                 // the cosine side
        {2.5, 0x3fe326af0dcfcab0ull},
        {std::numbers::pi, 0x3ca1a62633145c07ull},    // where the boss's sweep starts: deep cancellation
        {3.14159, 0x3ec6428a6aa44cd0ull},
        {-100.25, 0x3fd1bf00980dc35cull},
        {12345.678, 0xbfe687d5890974a5ull},
        {1647099.0, 0xbfd4b02e5be91e9eull},           // the last of the three-piece reduction
        {1647100.0, 0x3fe3e479a61f2075ull},           // and the first brought down with fmod
        {1e300, 0xbfe52ec076f4df9dull},
        {1e-300, 0x01a56e1fc2f8f359ull},
    };
    for (const Case& c : cases) EXPECT_EQ(Bits(DeterministicSin(c.x)), c.bits) << c.x;
    EXPECT_TRUE(std::isnan(DeterministicSin(INFINITY)));
    EXPECT_TRUE(std::isnan(DeterministicSin(NAN)));
}

// The step each boss takes each pass, as MoveBoss works it out, over the longest game a replay
// holds, in both directions.
template <typename Sine>
uint64_t SweepDigest(Sine sine, int& stepsDifferingFromLibrary) {
    uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    stepsDifferingFromLibrary = 0;
    for (const BossRow& boss : Bosses) {
        for (const double direction : {1.0, -1.0}) {
            const double step = direction * boss.AngleStep;
            double angle = std::numbers::pi;
            for (int pass = 0; pass < (1 << 20); ++pass) {
                const double s = sine(angle + step) - sine(angle);
                const int16_t dx = RoundToInt16(s * boss.Amplitude);
                mix(Bits(s));
                mix(static_cast<uint64_t>(dx));
                if (dx != RoundToInt16((std::sin(angle + step) - std::sin(angle)) * boss.Amplitude))
                    ++stepsDifferingFromLibrary;
                angle += step;
            }
        }
    }
    return h;
}

TEST(DeterministicSin, EveryBossSweepIsTheSameOnEveryMachineAndAsTheLibrarySweptIt) {
    int differing = 0;
    EXPECT_EQ(SweepDigest(DeterministicSin, differing), 0xb7df0a6ebb97c912ull);
    // The C library's sine gave the same whole-pixel steps, so the games recorded with it play
    // back unchanged (the nearest step to a rounding boundary is 0.002 px away from it).
    EXPECT_EQ(differing, 0);
}

// glibc's sine is within an ulp of the true one, and so is ours: they differ by one ulp at most.
// Other libraries are no yardstick (Wine's is off by several ulps near the sine's zeros).
TEST(DeterministicSin, StaysWithinAnUlpOfGlibcsSine) {
#ifndef __GLIBC__
    GTEST_SKIP() << "the accurate sine to compare with is glibc's";
#endif
    Rng rng;
    rng.Seed(1);
    for (int i = 0; i < 200000; ++i) {
        const double x = (rng.NextUnit() - 0.5) * (i % 2 ? 4000.0 : 3.0);
        const double ours = DeterministicSin(x), library = std::sin(x);
        const double ulp = std::nextafter(std::fabs(library), INFINITY) - std::fabs(library);
        ASSERT_LE(std::fabs(ours - library), ulp) << x;
    }
}

}  // namespace
}  // namespace nova
