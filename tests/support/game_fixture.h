#pragma once
// A game on the headless platform: virtual clock, scripted keys, recorded sounds and frames.
#include <gtest/gtest.h>

#include <memory>

#include "game/game.h"
#include "platform/headless/headless_platform.h"

namespace nova::testing {

struct HeadlessGame {
    HeadlessPlatform platform;
    std::unique_ptr<Game> game = std::make_unique<Game>(platform);
    Game& g = *game;

    // Holds exactly these virtual keys from now on.
    void Hold(std::initializer_list<int> keys) { platform.HeldKeys = keys; }
    void Release() { platform.HeldKeys.clear(); }
};

class GameTest : public ::testing::Test {
protected:
    HeadlessGame h;
    HeadlessPlatform& platform = h.platform;
    Game& g = h.g;
};

}  // namespace nova::testing
