#pragma once
// The few points where a game tells its replay what happened: START, every poll of the buttons,
// the function keys and the menu commands, and the hand-over at the end of the game. The
// recorder writes them down; the playback answers them from the file. A Game without a replay
// has a null pointer and none of this runs.
#include <cstdint>

#include "platform/platform.h"

namespace nova {
struct Game;

enum class ReplayHandOver : uint8_t {
    Ranking,  // game over or the close of the ending: the ranking entry comes next
    Title,    // back to the title without a ranking entry (F1 or the menu's reset)
};

class ReplayHooks {
public:
    virtual ~ReplayHooks() = default;
    virtual void OnStart(Game& g) = 0;  // first thing of the title's START
    virtual void OnPoll(Game& g) = 0;   // last thing of PollInput: KeyNow holds this pass's buttons
    // After a function key's handler; `before` is the command that was pending before it.
    virtual void OnFunctionKey(Game& g, int32_t before) = 0;
    virtual void OnMenuChosen(Game& g, MenuItem item) = 0;      // before the menu command runs
    virtual void OnMenuCarriedOut(Game& g, MenuItem item) = 0;  // after it ran
    virtual void OnHandOver(Game& g, ReplayHandOver how) = 0;
};

}  // namespace nova
