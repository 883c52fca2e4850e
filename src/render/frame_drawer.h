#pragma once

namespace nova {
struct Game;

void DrawFrame(Game& g);
// Hands the finished MSCREEN to the window (shown when it next processes its messages).
void ShowScreen(Game& g);
}  // namespace nova
