/*
 * Produces the game's random numbers from one 64-bit state, scales them to inclusive ranges, and
 * rounds doubles to bounded integers with ties going to even.
 */
#include "game/random.h"

#include <cmath>
#include <limits>

#include "game/game.h"

namespace nova {

void Rng::Seed(uint64_t seed) {
    state_ = 0;
    NextU32();
    state_ += seed;
    NextU32();
}

uint32_t Rng::NextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + Increment;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask matters when rot is 0: the left shift becomes 0 instead of 32, which would be
    // undefined for a 32-bit value.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

double Rng::NextUnit() { return NextU32() * (1.0 / 4294967296.0); }

int32_t RandomInt(Game& g, int32_t low, int32_t high) {
    double r = g.Random.NextUnit();
    double span = static_cast<double>(high) - low + 1.0;
    return static_cast<int32_t>(low + std::floor(r * span));
}

double RandomInt(Game& g, double low, double high) {
    double r = g.Random.NextUnit();
    return low + std::floor(r * (high - low + 1.0));
}

static double RoundHalfEven(double v) {
    double r = std::round(v);  // halves away from zero
    // Rounding the half and doubling it sends a tie to the even neighbour: 2.5 gives 2 *
    // round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
    if (std::fabs(v - std::trunc(v)) == 0.5) r = 2.0 * std::round(v / 2.0);
    return r;
}

int16_t RoundToInt16(double v) {
    double r = RoundHalfEven(v);
    if (r > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    if (r < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(r);
}

int RoundToInt(double v) {
    double r = RoundHalfEven(v);
    if (!(r < 1e9)) return 1000000000;  // far off any surface; also catches NaN
    if (r < -1e9) return -1000000000;
    return static_cast<int>(r);
}

}  // namespace nova
