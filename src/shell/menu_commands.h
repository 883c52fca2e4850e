#pragma once
#include "platform/platform.h"

namespace nova {
struct Game;

// The menu bar's handlers: difficulty, charge type, frame wait, charge amount, full screen, reset, quit.
void RunMenuCommand(Game& g, MenuItem item, int index);
}  // namespace nova
