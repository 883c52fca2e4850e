// NOVA RAY: build the platform and the game, start up, run the frame loop until the player quits.
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>

#include "game/game.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/shell.h"

namespace {
int RunGame() {
    nova::SdlPlatform platform;
    auto game = std::make_unique<nova::Game>(platform);
    auto seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    try {
        nova::RunStartup(*game, seed);
        nova::RunFrameLoop(*game);
    } catch (const nova::GameQuit&) {
        // QuitGame or the window's close: everything is restored; fall through to shut down.
    }
    nova::SdlPlatform::LeaveWithin(800);  // no driver may hold the way out
    return 0;
}
}  // namespace

int main() {
    try {
        return RunGame();
    } catch (const std::exception& e) {
        // No window can be opened (no display) or the platform failed to start.
        std::fprintf(stderr, "novaray: %s\n", e.what());
        return 1;
    }
}
