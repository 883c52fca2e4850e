#pragma once
// Waiting on the real desktop: how Idle sleeps to a millisecond deadline without spinning.
#include <cstdint>

#include "platform/interval_timer.h"

namespace nova::sdl {

using nova::IntervalTimer;

// Sleeps until SDL's millisecond clock has moved on by `ms`, or returns as soon as an event
// is waiting. Blocks on the event queue while more than a few ms remain, then sleeps in fine
// steps to just past the tick, so a frame ends within a fraction of a millisecond of its
// deadline at almost no processor time.
void IdleFor(uint32_t ms);

}  // namespace nova::sdl
