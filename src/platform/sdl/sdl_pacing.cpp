#include "platform/sdl/sdl_pacing.h"

#include <SDL.h>
#include <poll.h>
#include <time.h>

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

timespec ToTimespec(int64_t ns) {
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

void SleepUntilNs(int64_t at) {
    const timespec t = ToTimespec(at);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
        // interrupted by a signal: the deadline stays where it was
    }
}

bool EventQueued() { return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE; }

// Events already taken off the display's socket: in SDL's queue, or read by Xlib along with a
// reply and not yet handed on.
bool EventHeld(const DisplayLink& display) {
    return EventQueued() || (display.queued != nullptr && display.queued(display.connection) > 0);
}
}  // namespace

int64_t MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool NothingSincePump(const DisplayLink& display, int64_t lastPumpNs) {
    if (display.fd < 0 || display.queued == nullptr || lastPumpNs < 0) return false;
    if (MonotonicNs() - lastPumpNs >= NsPerMs) return false;
    if (EventHeld(display)) return false;
    pollfd fd{display.fd, POLLIN, 0};
    return poll(&fd, 1, 0) == 0;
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
    SDL_PumpEvents();
    if (EventQueued()) return;
    for (int64_t left = wake - MonotonicNs(); left >= CoarseMarginNs + NsPerMs; left = wake - MonotonicNs()) {
        if (SDL_WaitEventTimeout(nullptr, static_cast<int>((left - CoarseMarginNs) / NsPerMs)) != 0) return;
    }
    SleepUntilNs(wake);
}

}  // namespace nova::sdl
