// NOVA RAY in a web browser: the same start-up and frame loop as on the desktop, on the page's door.
#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>

#include "game/game.h"
#include "platform/web/web_platform.h"
#include "shell/shell.h"

// The game has ended (END, the menu's quit): the page says so and offers a new start.
EM_JS(void, nova_game_ended, (), { NovaPage.gameEnded(); });

int main() {
    try {
        nova::WebPlatform platform;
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
