/*
 * Turns a SIGHUP, a lost X connection or a stalled shutdown into a controlled end of the process.
 * The signal handler only sets a flag, which Deliver later turns into an SDL quit event from
 * ordinary code. The display handler can't return to the game, so it runs the stored callback
 * itself and exits. The flag, the saved SIGHUP action and the callback are process-wide, so only
 * one object of each class is installed at a time.
 */
#include "platform/sdl/sdl_signals.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#ifdef _WIN32
#include <io.h>
#include <stdlib.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace nova::sdl {

namespace {
volatile std::sig_atomic_t hangupPending = 0;
#ifndef _WIN32
struct sigaction previousHangup {};

extern "C" void OnHangup(int) { hangupPending = 1; }

// Xlib's handler type, with the display left opaque.
using IoErrorHandler = int (*)(void*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
std::function<void()>* displayLost = nullptr;

void Say(const char* line) {
    if (::write(STDERR_FILENO, line, std::strlen(line)) < 0) { /* nothing to do */ }
}

extern "C" int OnDisplayLost(void*) {
    static bool once = false;
    if (!once && displayLost != nullptr && *displayLost) {
        // Set before the call, so a callback that loses the display again comes back here and goes
        // straight to the exit.
        once = true;
        try {
            (*displayLost)();
        } catch (...) {
        }
    }
    Say("novaray: the connection to the display was lost; the settings are saved\n");
    ::_exit(1);
}
#endif
}  // namespace

#ifdef _WIN32
// Windows has no hang-up: a console the game was started from can close without ending it.
HangupAsQuit::HangupAsQuit() = default;
HangupAsQuit::~HangupAsQuit() = default;

// Nor an X server to lose: a lost window ends the game through SDL's own quit event.
DisplayLossAsExit::~DisplayLossAsExit() = default;
void DisplayLossAsExit::Install(std::function<void()>) {}
#else
HangupAsQuit::HangupAsQuit() {
    struct sigaction current {};
    // A second object finds OnHangup here, not SIG_DFL, and stays uninstalled, so its destructor
    // leaves the first one's handler alone.
    if (::sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction mine {};
    mine.sa_handler = OnHangup;
    sigemptyset(&mine.sa_mask);
    mine.sa_flags = SA_RESTART;
    installed_ = ::sigaction(SIGHUP, &mine, &previousHangup) == 0;
    hangupPending = 0;
}

HangupAsQuit::~HangupAsQuit() {
    if (installed_) ::sigaction(SIGHUP, &previousHangup, nullptr);
}

DisplayLossAsExit::~DisplayLossAsExit() {
    if (installed_) {
        auto set = reinterpret_cast<SetIoErrorHandler>(SDL_LoadFunction(xlib_, "XSetIOErrorHandler"));
        // The old handler goes back before the callback is deleted, so OnDisplayLost can't run on
        // a freed one.
        if (set != nullptr) set(reinterpret_cast<IoErrorHandler>(previous_));
        delete displayLost;
        displayLost = nullptr;
    }
    if (xlib_ != nullptr) SDL_UnloadObject(xlib_);
}

void DisplayLossAsExit::Install(std::function<void()> beforeExit) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (installed_ || displayLost != nullptr || driver == nullptr || SDL_strcmp(driver, "x11") != 0) return;
    xlib_ = SDL_LoadObject("libX11.so.6");
    if (xlib_ == nullptr) return;
    auto set = reinterpret_cast<SetIoErrorHandler>(SDL_LoadFunction(xlib_, "XSetIOErrorHandler"));
    if (set == nullptr) return;
    displayLost = new std::function<void()>(std::move(beforeExit));
    previous_ = reinterpret_cast<void*>(set(OnDisplayLost));
    installed_ = true;
}
#endif

void HangupAsQuit::Deliver() {
    if (!hangupPending) return;
    // Cleared before the push, so a SIGHUP arriving from here on is kept for the next call.
    hangupPending = 0;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void LeaveWithin(uint32_t ms) {
    // Detached, so an exit that finishes in time doesn't wait out the sleep; the thread ends with
    // the process.
    std::thread([ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        static const char message[] = "novaray: the way out is held up; leaving now\n";
        if (::write(2, message, sizeof message - 1) < 0) { /* nothing to do */ }
        ::_exit(0);
    }).detach();
}

}  // namespace nova::sdl
