#pragma once
// The game's own random numbers: PCG32 (XSH RR, 64-bit state), so the same seed gives the same
// game on every machine and standard library.
#include <cstdint>

namespace nova {

class Rng {
public:
    void Seed(uint64_t seed);
    uint32_t NextU32();
    double NextUnit();  // uniform in [0, 1), 32 bits of resolution
    // The whole generator state, so a replay can start a game from the very same draws.
    uint64_t State() const { return state_; }
    void SetState(uint64_t state) { state_ = state; }

private:
    uint64_t state_ = 0x853c49e6748fea9bULL;
    static constexpr uint64_t Increment = 0xda3e39cb94b95bdbULL;
};

struct Game;

// Low + floor(r * (High - Low + 1)) with r in [0, 1): a whole number from Low to High inclusive.
int32_t RandomInt(Game& g, int32_t low, int32_t high);
// The same rule for positions: Low plus a whole number.
double RandomInt(Game& g, double low, double high);

// A float turned into a 16-bit integer: nearest, halves to the even neighbour.
int16_t RoundToInt16(double v);
// The same rounding to a plain int, for pixel positions.
int RoundToInt(double v);

}  // namespace nova
