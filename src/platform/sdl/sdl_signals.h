#pragma once
// Ending the game from outside: signals, and a deadline for the way out.
#include <cstdint>
#include <functional>

namespace nova::sdl {

// A hang-up (the terminal that started the game went away) ends the game as the window's close
// does: settings saved, display mode restored, status 0. SDL already turns SIGINT and SIGTERM
// into its quit event; SIGHUP it leaves at its default, which ends the process on the spot.
// One at a time; the previous handler is put back at the end. A SIGHUP that was ignored when
// the game started (nohup) stays ignored.
class HangupAsQuit {
public:
    HangupAsQuit();
    ~HangupAsQuit();
    HangupAsQuit(const HangupAsQuit&) = delete;
    HangupAsQuit& operator=(const HangupAsQuit&) = delete;
    // Queues SDL's quit event when a hang-up came since the last call.
    void Deliver();

private:
    bool installed_ = false;
};

// The X server gone (stopped, or the connection dropped): Xlib ends the process as soon as its
// handler returns, so the handler saves what `beforeExit` saves (the settings), says in one
// line what happened and ends the game with status 1. Installed once the display is open, on
// the X11 driver only; the previous handler is put back at the end.
class DisplayLossAsExit {
public:
    DisplayLossAsExit() = default;
    ~DisplayLossAsExit();
    DisplayLossAsExit(const DisplayLossAsExit&) = delete;
    DisplayLossAsExit& operator=(const DisplayLossAsExit&) = delete;
    void Install(std::function<void()> beforeExit);

private:
    void* xlib_ = nullptr;
    void* previous_ = nullptr;
    bool installed_ = false;
};

// Once the game has decided to end, the process ends within `ms` with status 0 even if a
// driver holds the way out (a sound server that does not answer, a stuck X connection): the
// settings are saved by then, and nothing after that point is worth a player's wait.
void LeaveWithin(uint32_t ms);

}  // namespace nova::sdl
