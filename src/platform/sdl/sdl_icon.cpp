/*
 * Decodes a PNG to RGBA bytes and wraps them in a short-lived surface to set the window's icon.
 */
#include "platform/sdl/sdl_icon.h"

#include <SDL.h>

#include "platform/png_decode.h"

namespace nova {

bool SetShipIcon(SDL_Window* window) {
    RgbaPicture icon;
    if (window == nullptr || !DecodePngRgba(ShipIconPng(), icon)) return false;
    // The surface borrows icon.Bytes without copying, so icon must outlive it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.Bytes.data(), icon.Width, icon.Height, 32,
                                                              icon.Width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return false;
    SDL_SetWindowIcon(window, surface);  // SDL keeps a copy
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace nova
