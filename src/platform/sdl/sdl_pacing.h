#pragma once
// Waiting on the real desktop: the game's millisecond clock, and how Idle sleeps to a
// millisecond deadline without spinning.
#include <cstdint>

#include "platform/interval_timer.h"

namespace nova::sdl {

using nova::IntervalTimer;

// Whole milliseconds since the clock was first read, on the system's monotonic clock. Since the
// clock's start is known to the nanosecond, so is the moment each millisecond begins, and a
// wait can end just past it in a single sleep.
uint32_t ClockMs();

// The connection to the display a wait watches (X): its socket, and how many events the display
// library has already read off it, which no longer show on the socket (a reply waited for
// brings the events sent before it along).
struct DisplayLink {
    int fd = -1;                          // -1: no socket to watch
    int (*queued)(void*) = nullptr;       // events read and not yet handed on; may be missing
    void* connection = nullptr;           // what `queued` is asked about
};

// Nanoseconds on the monotonic clock ClockMs counts.
int64_t MonotonicNs();

// True when pumping the events again could find nothing new from the display: the last pump
// was under a millisecond ago, and since then the display has sent nothing, neither to the
// socket nor along with a reply. Without a socket to look at, never.
bool NothingSincePump(const DisplayLink& display, int64_t lastPumpNs);

// Sleeps until ClockMs() has moved on by `ms`, or returns as soon as an event is waiting. Called
// right after the events were pumped: with a socket to watch, what is already queued is looked
// at without pumping again, then the socket is slept on until the deadline; where there is none,
// the events are pumped and SDL's event wait takes all but the last ms. Either way the deadline
// itself is slept to in one go, so a frame's wait costs a wake-up or two.
void IdleFor(uint32_t ms, const DisplayLink& display);

}  // namespace nova::sdl
