#include "shell/messages.h"

#include "game/game.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "shell/menu_commands.h"
#include "shell/shell.h"

namespace nova {

namespace {
class GameMessageSink : public MessageSink {
public:
    explicit GameMessageSink(Game& g) : g_(g) {}
    void OnKeyDown(int vkCode) override { HandleKeyDown(g_, vkCode); }
    void OnKeyUp(int vkCode) override { HandleKeyUp(g_, vkCode); }
    void OnTimer() override { OnTimer1(g_); }
    void OnClose() override { UnloadHandler(g_); }
    void OnMenu(MenuItem item, int index) override { RunMenuCommand(g_, item, index); }

private:
    Game& g_;
};
}  // namespace

void AttachMessageSink(Game& g) {
    if (!g.Messages) g.Messages = std::make_unique<GameMessageSink>(g);
    g.platform.SetMessageSink(g.Messages.get());
}

}  // namespace nova
