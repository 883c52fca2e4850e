#pragma once
// The keyboard as the game sees it: virtual-key codes for the held keys it polls and the four
// function keys (and M) whose presses and releases reach its key handlers.
#include <SDL.h>

namespace nova::sdl {

// True while the key with this virtual-key code is down (either Shift counts for Shift).
// Codes the game does not use read as not held.
bool VirtualKeyHeld(const Uint8* state, int stateSize, int vkCode);
// The keyboard's layout changed (SDL_KEYMAPCHANGED): the held keys are looked up again.
void ForgetKeyLayout();

// The virtual-key code of F1, F2, Esc, Tab or M (mute); 0 for every other key.
int FunctionKeyCode(SDL_Scancode scancode);

}  // namespace nova::sdl
