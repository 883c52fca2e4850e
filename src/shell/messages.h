#pragma once

namespace nova {
struct Game;

// Binds the window's key, timer, close and menu handlers to this game.
void AttachMessageSink(Game& g);
}  // namespace nova
