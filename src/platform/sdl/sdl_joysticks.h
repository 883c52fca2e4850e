#pragma once
// Joysticks through SDL's joystick API, read the way the game's position query reads them.
#include <SDL.h>

#include <map>

#include "platform/platform.h"

namespace nova::sdl {

class SdlJoysticks {
public:
    SdlJoysticks() = default;
    ~SdlJoysticks();
    SdlJoysticks(const SdlJoysticks&) = delete;
    SdlJoysticks& operator=(const SdlJoysticks&) = delete;

    int Count() const;
    // Axis 0 and 1 (and 2 when there is one) in -32768..32767 and the bits of buttons 1 to 4.
    // False when joystick `id` cannot be opened or has been unplugged.
    bool Position(int id, JoyPos& pos);
    bool Caps(int id, JoyCaps& caps);

private:
    SDL_Joystick* Get(int id);
    std::map<int, SDL_Joystick*> open_;  // by device index, kept open once opened
};

}  // namespace nova::sdl
