// NOVA RAY in a web browser: the same start-up and frame loop as on the desktop, on the page's door.
#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>

#include "game/game.h"
#include "platform/files.h"
#include "platform/web/web_platform.h"
#include "replay/replay_player.h"
#include "shell/shell.h"

// The game has ended (END, the menu's quit): the page says so and offers a new start.
EM_JS(void, nova_game_ended, (), { NovaPage.gameEnded(); });
// How the replay named in the address went: "playing", "ended" or "refused", and in words.
EM_JS(void, nova_replay_status, (const char* state, const char* text),
      { NovaPage.replayStatus(UTF8ToString(state), UTF8ToString(text)); });

namespace {

// Where the page leaves the replay of the address's ?replay=URL, fetched before main runs.
constexpr const char* AddressReplay = "/nova/replay.nrr";

// Plays the replay instead of a game, as `novaray --replay` does on the desktop.
void WatchReplay(nova::WebPlatform& platform, const std::vector<uint8_t>& bytes) {
    const nova::DecodedReplay d = nova::DecodeReplay(bytes.data(), bytes.size());
    if (!d.Replay) {
        nova_replay_status("refused", d.Error.c_str());
        return;
    }
    nova_replay_status("playing", "");
    const nova::ReplayOutcome outcome = nova::PlayReplay(platform, *d.Replay);
    nova_replay_status("ended", nova::DescribeOutcome(outcome, *d.Replay).c_str());
}

}  // namespace

int main() {
    try {
        nova::WebPlatform platform;
        if (const auto replay = nova::ReadFileCapped(AddressReplay, nova::MaxReplayBytes + 1)) {
            WatchReplay(platform, *replay);
            return 0;
        }
        auto game = std::make_unique<nova::Game>(platform);
        try {
            auto seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
            nova::RunStartup(*game, seed);
            nova::RunFrameLoop(*game);
        } catch (const nova::GameQuit&) {
            // QuitGame has saved the settings; the page keeps them.
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "novaray: %s\n", e.what());
    }
    nova_game_ended();
    return 0;
}
