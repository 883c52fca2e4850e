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

// Sleeps until ClockMs() has moved on by `ms`, or returns as soon as an event is waiting.
// `displayFd` is the display connection's socket (X), watched for events during the sleep;
// where there is none (-1), SDL's event wait takes all but the last ms. Either way the deadline
// itself is slept to in one go, so a frame's wait costs a wake-up or two.
void IdleFor(uint32_t ms, int displayFd);

}  // namespace nova::sdl
