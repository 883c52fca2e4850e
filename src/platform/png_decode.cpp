#include "platform/png_decode.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace nova {

namespace {
constexpr int MaxPictureSide = 4096;  // pixels; far above any sheet, keeps a bad picture small
}

bool DecodePng(std::span<const uint8_t> bytes, Image& out) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return false;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return false;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return false;
    bool fits = rgb->w > 0 && rgb->h > 0 && rgb->w <= MaxPictureSide && rgb->h <= MaxPictureSide;
    if (fits) {
        Image img(rgb->w, rgb->h);
        for (int y = 0; y < rgb->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) +
                                                                static_cast<std::ptrdiff_t>(y) * rgb->pitch);
            for (int x = 0; x < rgb->w; ++x) img.At(x, y) = row[x] & 0xFFFFFFu;
        }
        out = std::move(img);
    }
    SDL_FreeSurface(rgb);
    return fits;
}

std::vector<uint8_t> EncodePng(const Image& image) {
    if (image.Empty()) return {};
    // The pixels are 0x00RRGGBB already: hand them to SDL as they are (the surface does not own them).
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(image.Pixels.data()), image.Width, image.Height, 32, image.Width * 4,
        SDL_PIXELFORMAT_XRGB8888);
    if (!surface) return {};
    // A PNG is never much larger than the raw pixels; a buffer of that size holds any result.
    std::vector<uint8_t> buffer(static_cast<std::size_t>(image.Width) * image.Height * 5 + 65536);
    std::vector<uint8_t> out;
    if (SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()))) {
        if (IMG_SavePNG_RW(surface, rw, 0) == 0) {
            Sint64 size = SDL_RWtell(rw);
            if (size > 0) out.assign(buffer.begin(), buffer.begin() + size);
        }
        SDL_RWclose(rw);
    }
    SDL_FreeSurface(surface);
    return out;
}

}  // namespace nova
