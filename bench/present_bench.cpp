// The window's side of showing a frame, on SDL's software renderer (the path taken where
// OpenGL would run on the processor), without an X server: taking the frame, uploading it,
// clearing, copying and presenting. SDL's dummy driver puts the picture nowhere, so this is
// the present path's own processor time, in units of one full-surface copy (render_bench.cpp).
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
    Image frame(SurfaceSize, SurfaceSize, 0x00204080);
    uint32_t shade = 0;
    for (auto _ : state) {
        frame.At(static_cast<int>(shade % SurfaceSize), 0) = shade;  // a new frame every time
        ++shade;
        platform.ShowFrame(frame);
        platform.ProcessMessages();
    }
}
BENCHMARK(BM_PresentNewFrameSoftware);

}  // namespace
}  // namespace nova
