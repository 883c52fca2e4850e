// The window's side of showing a frame, on SDL's software renderer (the path taken where
// OpenGL would run on the processor), without an X server: taking a wholly new frame, putting
// it into the window's pixels and handing them on. SDL's dummy driver puts the picture
// nowhere, so this is the present path's own processor time, in units of one full-surface
// copy (render_bench.cpp).
//
// The game hands the window a frame drawn in a store of its own each time (the surfaces take
// turns in two): so does this, with two frames that differ in every pixel. Poking a pixel into
// the frame the window still holds would copy the whole frame first, which the game never does.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/sdl/sdl_platform.h"
#include "render/image.h"

namespace nova {
namespace {

void BM_PresentNewFrameSoftware(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SdlPlatform platform;
    platform.ShowWindow();
    const Image frames[2] = {Image(SurfaceSize, SurfaceSize, 0x00204080), Image(SurfaceSize, SurfaceSize, 0x00804020)};
    platform.ShowFrame(frames[1]);
    platform.ProcessMessages();  // the window's first paint, black around the picture and all
    int turn = 0;
    for (auto _ : state) {
        platform.ShowFrame(frames[turn]);
        turn ^= 1;
        platform.ProcessMessages();
    }
}
BENCHMARK(BM_PresentNewFrameSoftware);

}  // namespace
}  // namespace nova
