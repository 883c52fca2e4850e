#include "platform/input.h"

#include "game/game.h"
#include "platform/sound.h"
#include "replay/replay_hooks.h"

namespace nova {

void PollInput(Game& g) {
    g.KeyNow.fill(0);
    for (int i = 0; i <= 5; ++i) g.RawKeys[i] = 0;

    Platform& p = g.platform;
    g.StickX = 0;
    g.StickY = 0;
    g.JoyButtons = 0;
    JoyPos pos;
    if (g.JoyId > -1 && p.JoyGetPos(g.JoyId, pos)) {  // a failed read counts as a centred stick
        g.StickX = static_cast<int16_t>((pos.X > g.JoyRightLimit ? 1 : 0) - (pos.X < g.JoyLeftLimit ? 1 : 0));
        g.StickY = static_cast<int16_t>((pos.Y > g.JoyDownLimit ? 1 : 0) - (pos.Y < g.JoyUpLimit ? 1 : 0));
        g.JoyButtons = static_cast<int32_t>(pos.Buttons);
    }

    // The keyboard overrides the stick only when exactly one key of a pair is held.
    const int h = (p.KeyHeld(vk::Right) ? 1 : 0) - (p.KeyHeld(vk::Left) ? 1 : 0);
    if (h != 0) g.StickX = static_cast<int16_t>(h);
    const int v = (p.KeyHeld(vk::Down) ? 1 : 0) - (p.KeyHeld(vk::Up) ? 1 : 0);
    if (v != 0) g.StickY = static_cast<int16_t>(v);

    if (p.KeyHeld(g.KeyTable[0])) g.RawKeys[1] = 1;
    if (p.KeyHeld(g.KeyTable[3])) g.RawKeys[4] = 1;

    if (g.StickX == -1) g.KeyNow[btn::Left] = 1;
    if (g.StickX == 1) g.KeyNow[btn::Right] = 1;
    if (g.StickY == -1) g.KeyNow[btn::Up] = 1;
    if (g.StickY == 1) g.KeyNow[btn::Down] = 1;
    if (g.RawKeys[1] == 1 || (g.JoyButtons & g.JoyButtonMask[1]) != 0) g.KeyNow[btn::Shot] = 1;
    if (g.RawKeys[4] == 1 || (g.JoyButtons & g.JoyButtonMask[2]) != 0) g.KeyNow[btn::Pause] = 1;
    // The window lost focus during play: Pause is pressed for the player on every other poll (a
    // fresh press each time) until the game has left play, so a ship that cannot pause yet
    // (entering, destroyed) pauses as soon as it can.
    if (g.PauseForAway) {
        if (g.GameMode != mode::Play) g.PauseForAway = false;
        else if (g.KeyPrev[btn::Pause] == 0) g.KeyNow[btn::Pause] = 1;
    }
    if (g.Replay) g.Replay->OnPoll(g);
}

void InitJoystick(Game& g, int32_t joyMargin) {
    g.JoyId = -1;
    const int n = g.platform.JoyNumDevs();
    JoyPos pos;
    for (int id = 0; id < n; ++id) {
        if (g.platform.JoyGetPos(id, pos)) {
            g.JoyId = id;
            break;
        }
    }
    if (g.JoyId == -1) return;
    JoyCaps caps;
    if (!g.platform.JoyGetCaps(g.JoyId, caps)) {
        // Without the axis ranges no limits can be set for this device, so it is given up and
        // PollInput skips the joystick.
        g.JoyId = -1;
        return;
    }
    g.JoyLeftLimit = caps.XMin + joyMargin;
    g.JoyRightLimit = caps.XMax - joyMargin;
    g.JoyUpLimit = caps.YMin + joyMargin;
    g.JoyDownLimit = caps.YMax - joyMargin;
}

void AssignJoyButtons(Game& g) {
    for (int k = 0; k <= 1; ++k) {
        const int n = g.Options[opt::ShotButton + k];
        if (n == 0) {
            g.JoyButtonMask[1 + k] = 0;
        } else if (n >= 1 && n <= 31) {
            // Button numbers start at 1 but mask bits at 0: n = 3 gives 1 << 2 = 4.
            g.JoyButtonMask[1 + k] = static_cast<int32_t>(1u << (n - 1));
        } else if (n > 31) {
            g.JoyButtonMask[1 + k] = 0;  // no joystick reports such a button
        }
        // a negative number leaves the mask as it was
    }
}

void HandleKeyDown(Game& g, int vkCode) {
    switch (vkCode) {
        case vk::F1: g.FunctionCommand() = cmd::ReturnToTitle; break;
        case vk::Esc: g.FunctionCommand() = cmd::Quit; break;
        case vk::F2: g.FunctionCommand() = cmd::ToggleFullScreen; break;
        case vk::Tab: g.FunctionCommand() = cmd::ToggleCursor; break;
        case vk::M: OnMuteKey(g, true); break;
        default: break;
    }
}

void HandleKeyUp(Game& g, int vkCode) {
    if (vkCode == vk::M) OnMuteKey(g, false);
    if (vkCode == vk::F1 || vkCode == vk::Esc || vkCode == vk::F2 || vkCode == vk::Tab)
        g.FunctionCommand() = cmd::None;
}

}  // namespace nova
