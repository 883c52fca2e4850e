#pragma once
// Helpers for gameplay tests: a game just started from the title, ships, enemies and shots put
// where a test needs them, and one pass of whichever mode the game is in.
#include <memory>

#include "frontend/frontend.h"
#include "game/enemies.h"
#include "game/game.h"
#include "game/play_frame.h"
#include "game/player.h"
#include "game/shots.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "render/sheets.h"
#include "shell/shell.h"
#include "support/game_fixture.h"

namespace nova::testing {

// The sheets never change, so every game of the test run can share one decoded copy.
inline std::shared_ptr<const SpriteSheets> SharedSheets() {
    static const std::shared_ptr<const SpriteSheets> sheets = LoadSpriteSheets();
    return sheets;
}

// What start-up, a return to the title and the title's START leave: empty tables, stage 1 set up,
// the ship below the field about to fly in. Every ranking place holds 30000, so no finished game
// ever asks for a name.
inline void StartGame(Game& g, int16_t difficulty = 0, uint64_t seed = 1) {
    g.PlayerShots.fill({});
    g.Enemies.fill({});
    g.EnemyShots.fill({});
    g.Effects.fill({});
    g.Random.Seed(seed);
    g.Sheets = SharedSheets();
    // start-up
    g.KeyTable[0] = vk::Z;
    g.KeyTable[3] = vk::Shift;
    g.ChargeFrames = 24;
    g.Difficulty = difficulty;
    g.FrameWait = 30;
    g.ScrollOn = Bool16True;
    g.RankScore.fill(30000);
    StartNewGame(g);  // the title's START
}

// The ship under control on its resting line, free to fire; sounds are free. With `invincible` the ship is
// untouchable with no countdown running, so it stays so.
inline void PutShipInPlay(Game& g, double x = 234, bool invincible = false) {
    g.PlayerState = state::Alive;
    g.PlayerX = x;
    g.PlayerY = 420;
    g.ShotCooldown = g.ShotInterval;  // flying a while: a shot is allowed at once
    g.Invincible = invincible ? Bool16True : int16_t{0};
    g.Timers[tmr::InvincibleTimer] = 0;
    g.SoundLock = 0;
}

// An enemy of `type` started in `slot`, then put at (x, y) standing still.
inline EnemySlot& PlaceEnemy(Game& g, int slot, int16_t type, double x, double y) {
    InitEnemy(g, slot, type);
    EnemySlot& e = g.Enemies[slot];
    e.X = x;
    e.Y = y;
    e.DX = 0;
    e.DY = 0;
    return e;
}

// A shot of `kind` fired as the ship would fire it (counted in ShotsAlive), then put at (x, y).
inline ShotSlot& PlaceShot(Game& g, int16_t kind, double x, double y) {
    int index = 0;
    while (g.PlayerShots[index].Active != 0) ++index;
    if (kind == 2) g.ChargeCount = g.ChargeFrames;
    g.ShotsAlive = static_cast<int16_t>(g.ShotsAlive + 1);
    SpawnPlayerShot(g, kind);
    ShotSlot& s = g.PlayerShots[index];
    s.X = x;
    s.Y = y;
    return s;
}

inline int CountActive(const auto& table) {
    int n = 0;
    for (const auto& slot : table) n += slot.Active != 0 ? 1 : 0;
    return n;
}

inline int CountEffects(const Game& g, int16_t kind) {
    int n = 0;
    for (const auto& f : g.Effects) n += (f.Active != 0 && f.Kind == kind) ? 1 : 0;
    return n;
}

// A play frame leaving out only the drawing, for runs of many thousands of frames (drawing a frame
// costs far more than playing it). The drawer writes only its own counters (hit flash, charge glow,
// stars), which decide nothing in play; the twin test in soak_test.cpp checks exactly that.
inline void PlayFrameUndrawn(Game& g) {
    UpdatePlayObjects(g);
    if (g.HandOverDue != HandOver::None) return;
    AdvanceStageClock(g);
}

// A game started from the title, its wave running, with an untouchable ship on its resting line.
class WaveRunningTest : public GameTest {
protected:
    void SetUp() override {
        StartGame(g);
        PutShipInPlay(g, 234, true);
        g.StageFrame = 100;
    }
};

enum class Drawing { On, Off };

// One pass of the mode the game is in, as the frame loop would run it (hand-over included); false once the game is over
// and the title is back (or any mode without a game in it). Play frames may leave out the drawing.
inline bool StepGame(Game& g, Drawing drawing = Drawing::On) {
    switch (g.GameMode) {
        case mode::Play: drawing == Drawing::On ? PlayFrame(g) : PlayFrameUndrawn(g); break;
        case mode::Pause: PauseStep(g); break;
        case mode::Ending: EndingStep(g); break;
        default: return false;
    }
    CarryOutHandOver(g);  // as the frame loop does right after the handler
    return g.GameMode == mode::Play || g.GameMode == mode::Pause || g.GameMode == mode::Ending;
}

}  // namespace nova::testing
