#pragma once
// The texts of play mode: the status line, the charge gauge, the stage caption and "GAME OVER".
namespace nova {
struct Game;

void DrawPlayHud(Game& g);
}  // namespace nova
