// The floor of the libraries the game is built on: a bare SDL2 program that does the plain X11
// reference's work (a 480 x 480 picture painted on the processor and put into a 480 x 499
// window, whole, 33 times a second) through SDL's window pixels, with SDL's audio opened and
// SDL2_ttf's face loaded as the game has them. It draws no game: what it costs over the
// reference is what SDL2, its audio and SDL2_ttf cost by themselves. It says on stderr when its
// first picture has reached the display, on the monotonic clock. Runs until killed or closed.
#include <SDL.h>
#include <SDL_ttf.h>
#include <time.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr int Width = 480, Height = 499, Picture = 480;
constexpr long FramePeriodNs = 30'000'000;  // 33 frames a second
constexpr const char* Face = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";  // the game's first choice

double MonotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The reference's picture: a band of colour moving down over dark blue.
void Paint(SDL_Surface* s, int frame) {
    for (int y = 0; y < Picture; ++y) {
        const uint32_t c = ((y + frame * 4) % Picture) < 24 ? 0x00FFC040u : 0x00102040u;
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < Picture && x < s->w; ++x) row[x] = c;
    }
}

}  // namespace

int main() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the window's own pixels, as the game's software path
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_AudioSpec want{};
    want.freq = 22050;
    want.format = AUDIO_S16;
    want.channels = 2;
    want.samples = 1024;
    SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);  // none on a machine without sound: as the game
    if (TTF_Init() == 0) TTF_OpenFont(Face, 20);
    // At the top right of the measuring screen (run-startup.sh: 1600 wide), clear of the game's
    // window in the middle and the reference's at the top left.
    SDL_Window* window = SDL_CreateWindow("bare SDL2", 1600 - Width, 0, Width, Height, 0);
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr || surface->format->BytesPerPixel != 4) {
        std::fprintf(stderr, "sdl_floor: no 32-bit window pixels: %s\n", SDL_GetError());
        return 1;
    }
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (int frame = 0;; ++frame) {
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        Paint(surface, frame);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(window);
        if (frame == 0) std::fprintf(stderr, "sdl_floor: first frame shown at %.3f ms (monotonic clock)\n", MonotonicMs());
        for (SDL_Event e; SDL_PollEvent(&e);)
            if (e.type == SDL_QUIT) return 0;
        next.tv_nsec += FramePeriodNs;
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
}
