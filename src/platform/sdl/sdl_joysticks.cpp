#include "platform/sdl/sdl_joysticks.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/files.h"

namespace nova::sdl {

namespace {

// The button bits hold 32 buttons; a device with more reports its first 32.
constexpr int ReportedButtons = 32;

// A known pad's buttons in the order they are numbered for the game: the bottom and right face
// buttons first, as Shot and Pause default to buttons 1 and 2. The D-pad moves the stick instead.
constexpr std::array<SDL_GameControllerButton, 17> PadButtonOrder = {
    SDL_CONTROLLER_BUTTON_A,            SDL_CONTROLLER_BUTTON_B,           SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,            SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,         SDL_CONTROLLER_BUTTON_START,       SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,   SDL_CONTROLLER_BUTTON_GUIDE,       SDL_CONTROLLER_BUTTON_MISC1,
    SDL_CONTROLLER_BUTTON_PADDLE1,      SDL_CONTROLLER_BUTTON_PADDLE2,     SDL_CONTROLLER_BUTTON_PADDLE3,
    SDL_CONTROLLER_BUTTON_PADDLE4,      SDL_CONTROLLER_BUTTON_TOUCHPAD,
};

// A pushed D-pad overrides the stick on its axis, at the end of the travel, so it moves the ship
// whatever margin the game reads the stick with.
void PushStick(JoyPos& pos, bool left, bool right, bool up, bool down) {
    if (left != right) pos.X = left ? SDL_JOYSTICK_AXIS_MIN : SDL_JOYSTICK_AXIS_MAX;
    if (up != down) pos.Y = up ? SDL_JOYSTICK_AXIS_MIN : SDL_JOYSTICK_AXIS_MAX;
}

void ReadPad(SDL_GameController* pad, JoyPos& pos) {
    pos.X = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    pos.Y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    pos.Z = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
    auto held = [pad](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
    PushStick(pos, held(SDL_CONTROLLER_BUTTON_DPAD_LEFT), held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
              held(SDL_CONTROLLER_BUTTON_DPAD_UP), held(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    pos.Buttons = 0;
    for (std::size_t bit = 0; bit < PadButtonOrder.size(); ++bit)
        if (held(PadButtonOrder[bit])) pos.Buttons |= 1u << bit;
}

void ReadJoystick(SDL_Joystick* joystick, JoyPos& pos) {
    const int axes = SDL_JoystickNumAxes(joystick);
    pos.X = axes > 0 ? SDL_JoystickGetAxis(joystick, 0) : 0;
    pos.Y = axes > 1 ? SDL_JoystickGetAxis(joystick, 1) : 0;
    pos.Z = axes > 2 ? SDL_JoystickGetAxis(joystick, 2) : 0;
    if (SDL_JoystickNumHats(joystick) > 0) {
        const Uint8 hat = SDL_JoystickGetHat(joystick, 0);
        PushStick(pos, (hat & SDL_HAT_LEFT) != 0, (hat & SDL_HAT_RIGHT) != 0, (hat & SDL_HAT_UP) != 0,
                  (hat & SDL_HAT_DOWN) != 0);
    }
    pos.Buttons = 0;
    const int buttons = std::min(SDL_JoystickNumButtons(joystick), ReportedButtons);
    for (int b = 0; b < buttons; ++b)
        if (SDL_JoystickGetButton(joystick, b) != 0) pos.Buttons |= 1u << b;
}

bool Started() { return SDL_WasInit(SDL_INIT_JOYSTICK) != 0; }

}  // namespace

SdlJoysticks::~SdlJoysticks() {
    for (auto& [id, device] : open_) {
        if (device.Pad != nullptr) SDL_GameControllerClose(device.Pad);  // closes its joystick too
        else SDL_JoystickClose(device.Joystick);
    }
}

std::filesystem::path SdlJoysticks::UserMappingsFile() {
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        config = std::filesystem::path(home) / ".config";
    } else {
        return {};
    }
    return config / "novaray" / "gamecontrollerdb.txt";
}

void SdlJoysticks::Start(const std::filesystem::path& mappings) {
    // The game-controller service brings the joystick service and SDL's own pad database with it.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    // The game reads its devices when it asks; their events would only fill the queue.
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_GameControllerEventState(SDL_IGNORE);
    if (mappings.empty()) return;
    // SDL's reading of a mapping file grows with the square of its lines: a file far larger
    // than any real pad database would hold the start for minutes, with a blank window.
    std::string whyNot;
    const auto bytes = ReadFileCapped(mappings, MaxMappingFileBytes + 1, &whyNot);
    if (!bytes) return;  // no file of the player's: SDL's own database serves
    if (bytes->size() > MaxMappingFileBytes) {
        std::fprintf(stderr, "novaray: %s is larger than %zu bytes, so it was skipped\n", mappings.string().c_str(),
                     MaxMappingFileBytes);
        return;
    }
    if (SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())))
        SDL_GameControllerAddMappingsFromRW(rw, 1);  // a bad line is skipped by SDL
}

// The title asks at every frame; looking for devices plugged in or out (a poll of the system's
// device list) is done a few times a second, which no player can tell from every frame.
int SdlJoysticks::Count() {
    if (!Started()) return 0;
    const Uint32 now = SDL_GetTicks();
    if (!looked_ || SDL_TICKS_PASSED(now, lastLook_ + DeviceLookMs)) {
        SDL_JoystickUpdate();
        lastLook_ = now;
        looked_ = true;
    }
    return std::max(0, SDL_NumJoysticks());
}

SdlJoysticks::Device* SdlJoysticks::Get(int id) {
    if (!Started() || id < 0) return nullptr;
    SDL_JoystickUpdate();  // the queue is not pumped for joysticks; read their state fresh
    if (auto it = open_.find(id); it != open_.end()) {
        if (SDL_JoystickGetAttached(it->second.Joystick)) return &it->second;
        // Unplugged: this read fails; a later one may find a joystick at this index again.
        if (it->second.Pad != nullptr) SDL_GameControllerClose(it->second.Pad);
        else SDL_JoystickClose(it->second.Joystick);
        open_.erase(it);
        return nullptr;
    }
    if (id >= SDL_NumJoysticks()) return nullptr;
    Device device;
    if (SDL_IsGameController(id)) {
        device.Pad = SDL_GameControllerOpen(id);
        if (device.Pad != nullptr) device.Joystick = SDL_GameControllerGetJoystick(device.Pad);
    }
    if (device.Joystick == nullptr) {
        if (device.Pad != nullptr) SDL_GameControllerClose(device.Pad);
        device.Pad = nullptr;
        device.Joystick = SDL_JoystickOpen(id);
    }
    if (device.Joystick == nullptr) return nullptr;
    Device& opened = open_[id] = device;
    SDL_JoystickUpdate();  // a fresh joystick reports its state from the next update on
    return &opened;
}

bool SdlJoysticks::Position(int id, JoyPos& pos) {
    Device* device = Get(id);
    if (device == nullptr) return false;
    if (device->Pad != nullptr) ReadPad(device->Pad, pos);
    else ReadJoystick(device->Joystick, pos);
    return true;
}

bool SdlJoysticks::Caps(int id, JoyCaps& caps) {
    if (Get(id) == nullptr) return false;
    caps = JoyCaps{SDL_JOYSTICK_AXIS_MIN, SDL_JOYSTICK_AXIS_MAX, SDL_JOYSTICK_AXIS_MIN, SDL_JOYSTICK_AXIS_MAX};
    return true;
}

}  // namespace nova::sdl
