#pragma once
// The window's one-second timer, shared by the desktop and the browser doors.
#include <cstdint>

namespace nova {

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

}  // namespace nova
