/*
 * Binds the game state to its platform and detaches the message sink before Messages is destroyed.
 */
#include "game/game.h"

#include "render/sheets.h"

namespace nova {

Game::Game(Platform& p) : platform(p) {}

Game::~Game() {
    if (Messages) platform.SetMessageSink(nullptr);
}

}  // namespace nova
