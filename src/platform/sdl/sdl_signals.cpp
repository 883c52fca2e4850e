#include "platform/sdl/sdl_signals.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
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
#endif
}  // namespace

#ifdef _WIN32
// Windows has no hang-up: a console the game was started from can close without ending it.
HangupAsQuit::HangupAsQuit() = default;
HangupAsQuit::~HangupAsQuit() = default;
#else
HangupAsQuit::HangupAsQuit() {
    struct sigaction current {};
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
#endif

void HangupAsQuit::Deliver() {
    if (!hangupPending) return;
    hangupPending = 0;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void LeaveWithin(uint32_t ms) {
    std::thread([ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        static const char message[] = "novaray: the way out is held up; leaving now\n";
        if (::write(2, message, sizeof message - 1) < 0) { /* nothing to do */ }
        ::_exit(0);
    }).detach();
}

}  // namespace nova::sdl
