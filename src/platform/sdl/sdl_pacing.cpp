#include "platform/sdl/sdl_pacing.h"

#include <SDL.h>
#include <time.h>

namespace nova::sdl {

namespace {
// Below this many ms the event wait is too coarse (it rounds to whole ms and wakes late).
constexpr int64_t CoarseMarginMs = 4;
// The last ms is crossed in steps this long: the tick's phase is unknown to us, so we look
// again a few times rather than guess.
constexpr long FineStepNs = 250'000;

void SleepNs(long ns) {
    timespec t{ns / 1'000'000'000L, ns % 1'000'000'000L};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &t, &t) != 0) {
        // interrupted by a signal: sleep what is left
    }
}
}  // namespace

void IdleFor(uint32_t ms) {
    const uint32_t start = SDL_GetTicks();
    auto left = [&] { return static_cast<int64_t>(ms) - static_cast<uint32_t>(SDL_GetTicks() - start); };

    for (int64_t l = left(); l > CoarseMarginMs; l = left()) {
        if (SDL_WaitEventTimeout(nullptr, static_cast<int>(l - CoarseMarginMs)) != 0) return;
    }
    // `l` ticks to go is somewhere between l - 1 and l ms of real time: sleep the part that is
    // certain, then step across the last tick.
    for (int64_t l = left(); l > 0; l = left()) {
        SleepNs(l >= 2 ? static_cast<long>(l - 1) * 1'000'000L : FineStepNs);
    }
}

}  // namespace nova::sdl
