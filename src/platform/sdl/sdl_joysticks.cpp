#include "platform/sdl/sdl_joysticks.h"

#include <algorithm>

namespace nova::sdl {

namespace {
// The position query the game was made for reports buttons 1 to 4 only, so a Shot or Pause
// button set to 5 or more never fires from the joystick (the keyboard still works).
constexpr int ReportedButtons = 4;
}  // namespace

SdlJoysticks::~SdlJoysticks() {
    for (auto& [id, joystick] : open_) SDL_JoystickClose(joystick);
}

int SdlJoysticks::Count() const {
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return 0;
    return std::max(0, SDL_NumJoysticks());
}

SDL_Joystick* SdlJoysticks::Get(int id) {
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0 || id < 0) return nullptr;
    SDL_JoystickUpdate();  // the queue is not pumped for joysticks; read their state fresh
    if (auto it = open_.find(id); it != open_.end()) {
        if (SDL_JoystickGetAttached(it->second)) return it->second;
        // Unplugged: this read fails; a later one may find a joystick at this index again.
        SDL_JoystickClose(it->second);
        open_.erase(it);
        return nullptr;
    }
    if (id >= SDL_NumJoysticks()) return nullptr;
    SDL_Joystick* joystick = SDL_JoystickOpen(id);
    if (joystick == nullptr) return nullptr;
    open_[id] = joystick;
    SDL_JoystickUpdate();  // a fresh joystick reports its state from the next update on
    return joystick;
}

bool SdlJoysticks::Position(int id, JoyPos& pos) {
    SDL_Joystick* joystick = Get(id);
    if (joystick == nullptr) return false;
    const int axes = SDL_JoystickNumAxes(joystick);
    pos.X = axes > 0 ? SDL_JoystickGetAxis(joystick, 0) : 0;
    pos.Y = axes > 1 ? SDL_JoystickGetAxis(joystick, 1) : 0;
    pos.Z = axes > 2 ? SDL_JoystickGetAxis(joystick, 2) : 0;
    pos.Buttons = 0;
    const int buttons = std::min(SDL_JoystickNumButtons(joystick), ReportedButtons);
    for (int b = 0; b < buttons; ++b) {
        if (SDL_JoystickGetButton(joystick, b) != 0) pos.Buttons |= 1u << b;
    }
    return true;
}

bool SdlJoysticks::Caps(int id, JoyCaps& caps) {
    if (Get(id) == nullptr) return false;
    caps = JoyCaps{SDL_JOYSTICK_AXIS_MIN, SDL_JOYSTICK_AXIS_MAX, SDL_JOYSTICK_AXIS_MIN, SDL_JOYSTICK_AXIS_MAX};
    return true;
}

}  // namespace nova::sdl
