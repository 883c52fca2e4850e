/*
 * Forwards window events to the handlers of one Game: keys, timer, focus, closing and menu
 * choices. While a replay is attached, key and menu events are also reported to it, menu choices
 * both before and after they are carried out.
 */
#include "shell/messages.h"

#include "frontend/frontend.h"
#include "game/game.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "replay/replay_hooks.h"
#include "shell/menu_commands.h"
#include "shell/shell.h"

namespace nova {

namespace {
class GameMessageSink : public MessageSink {
public:
    explicit GameMessageSink(Game& g) : g_(g) {}
    void OnKeyDown(int vkCode) override {
        // Read before the handler runs, since the handler may change the pending command and the
        // replay hook is given the earlier value.
        const int32_t before = g_.FunctionCommand();
        HandleKeyDown(g_, vkCode);
        if (g_.Replay) g_.Replay->OnFunctionKey(g_, before);
    }
    void OnKeyUp(int vkCode) override {
        const int32_t before = g_.FunctionCommand();
        HandleKeyUp(g_, vkCode);
        if (g_.Replay) g_.Replay->OnFunctionKey(g_, before);
    }
    void OnTimer() override { OnTimer1(g_); }
    void OnClose() override { UnloadHandler(g_); }
    void OnDisplayLost() override { SaveDataFile(g_, 1); }  // the settings, as a close would
    void OnFocusLost() override { PauseWhenAway(g_); }
    void OnMenu(MenuItem item, int index) override {
        if (g_.Replay) g_.Replay->OnMenuChosen(g_, item);  // a reset hands the game over inside the command
        RunMenuCommand(g_, item, index);
        // Not reached for the quit item, because QuitGame leaves RunMenuCommand by throwing
        // GameQuit.
        if (g_.Replay) g_.Replay->OnMenuCarriedOut(g_, item);
    }

private:
    Game& g_;
};
}  // namespace

void AttachMessageSink(Game& g) {
    // A repeated call keeps the existing sink and only binds it again.
    if (!g.Messages) g.Messages = std::make_unique<GameMessageSink>(g);
    g.platform.SetMessageSink(g.Messages.get());
}

}  // namespace nova
