#include "platform/sdl/sdl_pacing.h"

#include <SDL.h>
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <poll.h>
#include <time.h>
#endif

#include <cerrno>

namespace nova::sdl {

namespace {
constexpr int64_t NsPerMs = 1'000'000;
// Below this, SDL's event wait (whole ms, waking late) would overshoot: the rest is one sleep.
constexpr int64_t CoarseMarginNs = 2 * NsPerMs;
// Woken this long after the millisecond has begun, the clock is sure to show it.
constexpr int64_t PastTheTickNs = 20'000;

int64_t StartNs() {
    static const int64_t start = MonotonicNs();
    return start;
}

#ifdef _WIN32
// Windows sleeps in whole milliseconds of its timer (SDL sets it to 1 ms) and wakes up to a
// tick late: it sleeps to a little before the deadline, then gives its time slice away until
// the deadline has passed.
constexpr int64_t YieldMarginNs = 1'500'000;
void SleepUntilNs(int64_t at) {
    for (int64_t left = at - MonotonicNs(); left > 0; left = at - MonotonicNs()) {
        if (left > YieldMarginNs + NsPerMs) {
            ::Sleep(static_cast<DWORD>((left - YieldMarginNs) / NsPerMs));
        } else {
            ::Sleep(0);
        }
    }
}
#else
timespec ToTimespec(int64_t ns) {
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

void SleepUntilNs(int64_t at) {
    const timespec t = ToTimespec(at);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
        // interrupted by a signal: the deadline stays where it was
    }
}
#endif

bool EventQueued() { return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE; }

// Events already taken off the display's socket: in SDL's queue, or read by Xlib along with a
// reply and not yet handed on.
bool EventHeld(const DisplayLink& display) {
    return EventQueued() || (display.queued != nullptr && display.queued(display.connection) > 0);
}
}  // namespace

int64_t MonotonicNs() {
#ifdef _WIN32
    static const uint64_t perSecond = SDL_GetPerformanceFrequency();
    const uint64_t count = SDL_GetPerformanceCounter();
    return static_cast<int64_t>(count / perSecond * 1'000'000'000 + count % perSecond * 1'000'000'000 / perSecond);
#else
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
#endif
}

bool NothingSincePump(const DisplayLink& display, int64_t lastPumpNs) {
    if (display.fd < 0 || display.queued == nullptr || lastPumpNs < 0) return false;
    if (MonotonicNs() - lastPumpNs >= NsPerMs) return false;
    if (EventHeld(display)) return false;
#ifdef _WIN32
    return false;  // no display socket there
#else
    pollfd fd{display.fd, POLLIN, 0};
    return poll(&fd, 1, 0) == 0;
#endif
}

uint32_t ClockMs() {
    const int64_t start = StartNs();
    return static_cast<uint32_t>(static_cast<uint64_t>((MonotonicNs() - start) / NsPerMs));
}

void IdleFor(uint32_t ms, const DisplayLink& display) {
    const int64_t start = StartNs();
    const int64_t now = MonotonicNs();
    // The millisecond the clock reads now began at a known moment; the wait ends just past the
    // beginning of the one `ms` later.
    const int64_t tick = (now - start) / NsPerMs;
    const int64_t wake = start + (tick + static_cast<int64_t>(ms)) * NsPerMs + PastTheTickNs;
#ifdef _WIN32  // no display socket there: its messages come through SDL's event wait
    (void)display;
#else
    if (display.fd >= 0) {
        // Pumped just now: what came before is in SDL's queue or, read along with a reply since,
        // in the display library's; anything later shows on the socket.
        if (EventHeld(display)) return;
        pollfd fd{display.fd, POLLIN, 0};
        for (int64_t left = wake - MonotonicNs(); left > 0; left = wake - MonotonicNs()) {
            const timespec timeout = ToTimespec(left);
            const int ready = ppoll(&fd, 1, &timeout, nullptr);
            if (ready != 0) return;  // something came in, or a signal: the caller looks
        }
        return;
    }
#endif
    SDL_PumpEvents();
    if (EventQueued()) return;
    for (int64_t left = wake - MonotonicNs(); left >= CoarseMarginNs + NsPerMs; left = wake - MonotonicNs()) {
        if (SDL_WaitEventTimeout(nullptr, static_cast<int>((left - CoarseMarginNs) / NsPerMs)) != 0) return;
    }
    SleepUntilNs(wake);
}

}  // namespace nova::sdl
