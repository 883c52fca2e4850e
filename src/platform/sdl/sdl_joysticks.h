#pragma once
// Joysticks and pads through SDL, read the way the game's position query reads them: two axes
// in -32768..32767 and the bits of the buttons. A pad that SDL's game-controller database knows
// reports its left stick and its buttons in the usual order (button 1 the bottom face button,
// button 2 the right one); any other joystick reports its own axes 0 and 1 and buttons as
// numbered. Either way a D-pad pushes the stick to the end of its travel.
#include <SDL.h>

#include <filesystem>
#include <map>

#include "platform/platform.h"

namespace nova::sdl {

class SdlJoysticks {
public:
    SdlJoysticks() = default;
    ~SdlJoysticks();
    SdlJoysticks(const SdlJoysticks&) = delete;
    SdlJoysticks& operator=(const SdlJoysticks&) = delete;

    // Starts SDL's joystick and game-controller services, with the player's own pad mappings from
    // `mappings` when that file exists. Without it every read fails.
    void Start(const std::filesystem::path& mappings = UserMappingsFile());
    // The ids there are now, pads plugged in since the last look included.
    int Count();
    // False when joystick `id` cannot be opened or has been unplugged.
    bool Position(int id, JoyPos& pos);
    bool Caps(int id, JoyCaps& caps);

    // $XDG_CONFIG_HOME/novaray/gamecontrollerdb.txt (~/.config/... when unset); empty without a home.
    static std::filesystem::path UserMappingsFile();
    // Larger mapping files are skipped: the public pad databases hold a few thousand lines, a
    // few hundred kilobytes; at this size SDL takes about a second to read one.
    static constexpr std::size_t MaxMappingFileBytes = 1u << 20;

private:
    struct Device {
        SDL_Joystick* Joystick = nullptr;
        SDL_GameController* Pad = nullptr;  // set when the database knows the device
    };
    Device* Get(int id);
    static constexpr Uint32 DeviceLookMs = 250;
    Uint32 lastLook_ = 0;
    bool looked_ = false;
    std::map<int, Device> open_;  // by device index, kept open once opened
};

}  // namespace nova::sdl
