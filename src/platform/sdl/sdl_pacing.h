#pragma once
// Waiting on the real desktop: how Idle sleeps to a millisecond deadline without spinning, and
// the schedule of the window's one-second timer.
#include <cstdint>

namespace nova::sdl {

// A repeating timer on the 32-bit millisecond clock (differences modulo 2^32, so a wrap of the
// clock changes nothing). Periods that pass while nobody asks are not made up: the timer fires
// once and keeps its phase, like a window's timer message that the system coalesces.
class IntervalTimer {
public:
    explicit IntervalTimer(uint32_t periodMs) : period_(periodMs) {}
    void Start(uint32_t now) { last_ = now; }
    bool Due(uint32_t now) {
        const uint32_t elapsed = now - last_;
        if (elapsed < period_) return false;
        last_ = now - elapsed % period_;
        return true;
    }

private:
    uint32_t period_;  // ms
    uint32_t last_ = 0;
};

// Sleeps until SDL's millisecond clock has moved on by `ms`, or returns as soon as an event
// is waiting. Blocks on the event queue while more than a few ms remain, then sleeps in fine
// steps to just past the tick, so a frame ends within a fraction of a millisecond of its
// deadline at almost no processor time.
void IdleFor(uint32_t ms);

}  // namespace nova::sdl
