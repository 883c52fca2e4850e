#include "platform/sdl/sdl_keys.h"

#include <array>

#include "platform/platform.h"

namespace nova::sdl {

namespace {
// One row per virtual key the game polls. The key is found by what it types, so Z follows the
// keyboard layout as a virtual-key code does; `home` is its place when the layout has no such
// key, `other` a second key that counts as the same one.
struct HeldKey {
    int vk;
    SDL_Keycode key;
    SDL_Scancode home, other;
};
constexpr std::array<HeldKey, 10> HeldKeys = {{
    {vk::Z, SDLK_z, SDL_SCANCODE_Z, SDL_SCANCODE_UNKNOWN},
    {vk::Shift, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT},
    {vk::Left, SDLK_LEFT, SDL_SCANCODE_LEFT, SDL_SCANCODE_UNKNOWN},
    {vk::Up, SDLK_UP, SDL_SCANCODE_UP, SDL_SCANCODE_UNKNOWN},
    {vk::Right, SDLK_RIGHT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UNKNOWN},
    {vk::Down, SDLK_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_UNKNOWN},
    {vk::F1, SDLK_F1, SDL_SCANCODE_F1, SDL_SCANCODE_UNKNOWN},
    {vk::F2, SDLK_F2, SDL_SCANCODE_F2, SDL_SCANCODE_UNKNOWN},
    {vk::Esc, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_UNKNOWN},
    {vk::Tab, SDLK_TAB, SDL_SCANCODE_TAB, SDL_SCANCODE_UNKNOWN},
}};

struct FunctionKey {
    SDL_Scancode scancode;
    int vk;
};
constexpr std::array<FunctionKey, 4> FunctionKeys = {{
    {SDL_SCANCODE_F1, vk::F1},
    {SDL_SCANCODE_ESCAPE, vk::Esc},
    {SDL_SCANCODE_F2, vk::F2},
    {SDL_SCANCODE_TAB, vk::Tab},
}};

bool Down(const Uint8* state, int stateSize, SDL_Scancode sc) {
    return sc > SDL_SCANCODE_UNKNOWN && sc < stateSize && state[sc] != 0;
}

// Where each held key lies in the layout in force: SDL finds a key by going through the whole
// keyboard, so the places are looked up once per layout, not for every key every frame.
std::array<SDL_Scancode, HeldKeys.size()> placed{};
bool placesKnown = false;

SDL_Scancode PlaceOf(std::size_t i) {
    if (!placesKnown) {
        for (std::size_t k = 0; k < HeldKeys.size(); ++k) {
            const SDL_Scancode sc = SDL_GetScancodeFromKey(HeldKeys[k].key);
            placed[k] = sc == SDL_SCANCODE_UNKNOWN ? HeldKeys[k].home : sc;
        }
        placesKnown = true;
    }
    return placed[i];
}
}  // namespace

void ForgetKeyLayout() { placesKnown = false; }

bool VirtualKeyHeld(const Uint8* state, int stateSize, int vkCode) {
    if (state == nullptr) return false;
    for (std::size_t i = 0; i < HeldKeys.size(); ++i) {
        if (HeldKeys[i].vk != vkCode) continue;
        return Down(state, stateSize, PlaceOf(i)) || Down(state, stateSize, HeldKeys[i].other);
    }
    return false;
}

int FunctionKeyCode(SDL_Scancode scancode) {
    for (const auto& k : FunctionKeys) {
        if (k.scancode == scancode) return k.vk;
    }
    // M (mute) is found by what it types, as Z is.
    if (scancode != SDL_SCANCODE_UNKNOWN && SDL_GetKeyFromScancode(scancode) == SDLK_m) return vk::M;
    return 0;
}

}  // namespace nova::sdl
