#pragma once
// SDL ends every update of a window's pixels on X with XSync, a round trip: the game slept a
// second time each pass, until the X server had answered, on top of its wait for the next
// frame. The server reads the pixels from memory it shares with the game, and the next frame
// writes there 31 ms later; if the server were still reading then, every pixel the new frame
// writes is one it changed, and so is put again with that frame: the window is right after
// every put all the same. While a PutWithoutRoundTrip lives on a thread, that thread's XSync
// only sends what is waiting, as XFlush does.
//
// This works where the program hands its own XSync to the libraries it loads (the game and
// its tests are linked so: CMakeLists.txt) and SDL calls the display library through the
// dynamic linker, as Debian's SDL2 does. Elsewhere XSync stays as it is and nothing changes.
#include <cstdint>

namespace nova::sdl {

class PutWithoutRoundTrip {
public:
    PutWithoutRoundTrip();
    ~PutWithoutRoundTrip();
    PutWithoutRoundTrip(const PutWithoutRoundTrip&) = delete;
    PutWithoutRoundTrip& operator=(const PutWithoutRoundTrip&) = delete;
};

// How many round trips were left out so far (for tests and measurements).
uint64_t RoundTripsLeftOut();

}  // namespace nova::sdl
