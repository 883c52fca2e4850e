#pragma once
// A library loaded on first use (SDL_LoadObject) instead of at start-up: a function of it by name.
#include <SDL_loadso.h>

namespace nova {

// Sets `to` to the function `name` of `library`; false when the library has none by that name.
template <typename F>
bool FindFunction(void* library, const char* name, F& to) {
    to = reinterpret_cast<F>(SDL_LoadFunction(library, name));
    return to != nullptr;
}

}  // namespace nova
