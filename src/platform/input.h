#pragma once
// Keyboard and joystick turned into the logical buttons KeyNow[0..15].
#include <cstdint>

namespace nova {
struct Game;

void PollInput(Game& g);
void InitJoystick(Game& g, int32_t joyMargin);
void AssignJoyButtons(Game& g);
// The window's key handlers: they only ever write FunctionCommand.
void HandleKeyDown(Game& g, int vkCode);
void HandleKeyUp(Game& g, int vkCode);
}  // namespace nova
