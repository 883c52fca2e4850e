// NOVA RAY: build the platform and the game, start up, run the frame loop until the player quits.
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string_view>

#include "game/game.h"
#include "platform/sdl/sdl_platform.h"
#include "replay/replay_commands.h"
#include "replay/replay_recorder.h"
#include "shell/shell.h"

namespace {
int RunGame() {
    nova::SdlPlatform platform;
    auto game = std::make_unique<nova::Game>(platform);
    auto seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    nova::ReplayRecorder recorder(*game, nova::DefaultReplayFolder(platform));  // every game, to d/replays
    try {
        nova::RunStartup(*game, seed);
        nova::RunFrameLoop(*game);
    } catch (const nova::GameQuit&) {
        // QuitGame or the window's close: everything is restored; fall through to shut down.
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--replay") return nova::PlayReplayInWindow(argv[2]);
    if (argc == 3 && std::string_view(argv[1]) == "--verify") return nova::VerifyReplayFile(argv[2]);
    try {
        return RunGame();
    } catch (const std::exception& e) {
        // No window can be opened (no display) or the platform failed to start.
        std::fprintf(stderr, "novaray: %s\n", e.what());
        return 1;
    }
}
