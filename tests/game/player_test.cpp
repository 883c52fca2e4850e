// The ship under the player's hands: moving, shooting and charging, pausing, dying, coming back,
// and the end of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/player.h"
#include "game/shots.h"
#include "platform/input.h"
#include "support/game_fixture.h"
#include "support/play_helpers.h"

namespace nova {
namespace {

using testing::CountActive;

class PlayerTest : public testing::GameTest {
protected:
    void SetUp() override {
        testing::StartGame(g);
        testing::PutShipInPlay(g);
        platform.SoundsPlayed.clear();
    }
    // One play frame with exactly these keys held, and the hand-over the frame loop would carry out.
    void Frame(std::initializer_list<int> keys) {
        h.Hold(keys);
        PlayFrame(g);
        CarryOutHandOver(g);
    }
    bool Played(int sound) const {
        const auto s = platform.SoundNumbers();
        return std::find(s.begin(), s.end(), sound) != s.end();
    }
    int CountShots(int16_t kind) const {
        int n = 0;
        for (const auto& s : g.PlayerShots) n += (s.Active != 0 && s.Kind == kind) ? 1 : 0;
        return n;
    }
    // A normal shot spawned this frame has made its first 20 px step from the ship.
    int NewNormalShots() const {
        int n = 0;
        for (const auto& s : g.PlayerShots)
            n += (s.Active != 0 && s.Kind == 1 && s.Y == g.PlayerY + 8 - 20) ? 1 : 0;
        return n;
    }
};

TEST_F(PlayerTest, MovesNinePixelsAFrameWithinTheFieldAndTiltsTheWayItGoes) {
    struct Case {
        const char* name;
        double startX;
        std::vector<int> keys;
        double x;
        int16_t tilt;
    };
    const Case cases[] = {
        {"right", 234, {vk::Right}, 243, 1},
        {"left", 234, {vk::Left}, 225, 2},
        {"both cancel out", 234, {vk::Left, vk::Right}, 234, 0},
        {"none", 234, {}, 234, 0},
        {"up and down do not move it", 234, {vk::Up, vk::Down}, 234, 0},
        {"right edge", 445, {vk::Right}, 448, 1},
        {"left edge", 4, {vk::Left}, 0, 2},
        {"half rounds to even, down", 100.5, {}, 100, 0},
        {"half rounds to even, up", 101.5, {}, 102, 0},
    };
    for (const Case& c : cases) {
        g.PlayerX = c.startX;
        g.PlayerTilt = 7;
        platform.HeldKeys = std::set<int>(c.keys.begin(), c.keys.end());
        PlayFrame(g);
        EXPECT_EQ(g.PlayerX, c.x) << c.name;
        EXPECT_EQ(g.PlayerTilt, c.tilt) << c.name;
        EXPECT_EQ(g.PlayerY, 420) << c.name;
    }
}

// After the normal shot the button is held for `held` frames in all (the shot frame is the
// first), then released.
TEST_F(PlayerTest, ChargeShotNeedsTheButtonHeldThroughTheChargeFrames) {
    struct Case {
        int held;
        bool fires;
        bool readySound;
    };
    const Case cases[] = {
        {23, false, false},  // released one frame early: nothing at all
        {24, true, false},   // released on the 25th frame: fires before the ready sound could play
        {25, true, true},    // still held on the 25th frame: the ready sound plays
        {80, true, true},
    };
    for (const Case& c : cases) {
        SetUp();
        int normalShots = 0;
        for (int f = 1; f <= c.held; ++f) {
            Frame({vk::Z});
            normalShots += NewNormalShots();
        }
        EXPECT_EQ(normalShots, 1) << c.held;
        EXPECT_EQ(g.ChargeCount, std::min(c.held, 24)) << c.held;
        EXPECT_EQ(g.Timers[tmr::ChargeReady], c.readySound ? 1.0 : 0.0) << c.held;
        Frame({});
        EXPECT_EQ(CountShots(2), c.fires ? 1 : 0) << c.held;
        EXPECT_EQ(Played(5), c.fires) << c.held;
        auto sounds = platform.SoundNumbers();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 7), c.readySound ? 1 : 0) << c.held;
        EXPECT_EQ(g.ChargeCount, 0) << c.held;
        EXPECT_EQ(g.Timers[tmr::ChargeReady], 0.0) << c.held;
        EXPECT_EQ(g.ShotsAlive, CountActive(g.PlayerShots)) << c.held;
    }
}

TEST_F(PlayerTest, ChargeShotIsCentredOnTheShipAndRemembersItsCharge) {
    g.PlayerX = 100;
    for (int f = 0; f < 30; ++f) Frame({vk::Z});
    Frame({});
    const auto it = std::find_if(g.PlayerShots.begin(), g.PlayerShots.end(),
                                 [](const ShotSlot& s) { return s.Active != 0 && s.Kind == 2; });
    ASSERT_NE(it, g.PlayerShots.end());
    EXPECT_EQ(it->X, 100 - 16);
    EXPECT_EQ(it->Y, 420 + 8 - 20);  // spawned, then moved once in the same frame
    EXPECT_EQ(it->Width, 64);
    EXPECT_EQ(it->Height, 32);
    EXPECT_EQ(it->Damage, 1);
    EXPECT_EQ(it->Sprite, 5);
    EXPECT_EQ(it->Work[5], 24);
}

TEST_F(PlayerTest, HeldButtonFiresOnTheFirstFrameTheIntervalAllowsThenCharges) {
    Frame({vk::Z});  // shot
    Frame({});
    Frame({vk::Z});  // two frames after the shot: too soon
    EXPECT_EQ(CountShots(1), 1);
    EXPECT_EQ(g.ChargeCount, 0);
    Frame({vk::Z});  // three frames after: fires, and this frame is the first of the charge
    EXPECT_EQ(NewNormalShots(), 1);
    EXPECT_EQ(g.ChargeCount, 1);
    for (int f = 2; f <= 24; ++f) Frame({vk::Z});
    Frame({});
    EXPECT_EQ(CountShots(2), 1);
}

TEST_F(PlayerTest, ChargeShotIgnoresTheShotLimitButNormalShotsDoNot) {
    g.ShotLimit = 1;
    Frame({vk::Z});
    ASSERT_EQ(CountShots(1), 1);
    for (auto& s : g.PlayerShots) s.DY = 0;  // the normal shot stays, taking the only room
    for (int f = 2; f <= 24; ++f) Frame({vk::Z});
    Frame({});
    EXPECT_EQ(CountShots(1), 1);
    EXPECT_EQ(CountShots(2), 1);
    EXPECT_EQ(g.ShotsAlive, 2);
    for (auto& s : g.PlayerShots) s.DY = 0;
    Frame({}), Frame({});
    Frame({vk::Z});  // fresh press with the limit reached: no shot and no charge
    EXPECT_EQ(CountShots(1), 1);
    EXPECT_EQ(g.ShotsAlive, 2);
    EXPECT_EQ(g.ChargeCount, 0);
}

TEST_F(PlayerTest, FullShotTableDropsTheShotAndKeepsTheCountTrue) {
    for (auto& s : g.PlayerShots) {
        s.Active = 1;
        s.Kind = 1;
        s.Y = 300;
        s.DY = 0;  // parked: none leaves
    }
    g.ShotsAlive = PlayerShotCount;
    for (int f = 1; f <= 24; ++f) Frame({vk::Z});  // a normal shot, then a full charge
    Frame({});
    EXPECT_EQ(g.ShotsAlive, PlayerShotCount);
    EXPECT_EQ(CountActive(g.PlayerShots), PlayerShotCount);

    g.PlayerShots[17].Active = 0;
    g.ShotsAlive = PlayerShotCount - 1;
    Frame({}), Frame({}), Frame({vk::Z});
    EXPECT_EQ(g.PlayerShots[17].Active, 1);
    EXPECT_EQ(g.PlayerShots[17].Y, 420 + 8 - 20);
    EXPECT_EQ(g.ShotsAlive, PlayerShotCount);
}

TEST_F(PlayerTest, PauseOnlyFromAShipInPlayDuringPlay) {
    struct Case {
        const char* name;
        int16_t state;
        int16_t gameMode;
        int16_t modeAfter;
    };
    const Case cases[] = {
        {"alive in play", state::Alive, mode::Play, mode::Pause},
        {"entering", state::Entering, mode::Play, mode::Play},
        {"destroyed", state::Destroyed, mode::Play, mode::Play},
        {"game over", state::GameOver, mode::Play, mode::Play},
        {"alive in the ending", state::Alive, mode::Ending, mode::Ending},
    };
    for (const Case& c : cases) {
        SetUp();
        g.PlayerState = c.state;
        g.GameMode = c.gameMode;
        g.ShotsAlive = 1;  // keeps a destroyed ship waiting
        g.PlayerShots[0].Active = 1;
        g.KeyPrev.fill(0);
        h.Hold({vk::Shift});
        PollInput(g);
        UpdatePlayer(g);
        EXPECT_EQ(g.GameMode, c.modeAfter) << c.name;
    }
    // Back from the pause with the button still down: no second pause.
    SetUp();
    g.KeyPrev.fill(0);
    h.Hold({vk::Shift});
    PlayFrame(g);
    ASSERT_EQ(g.GameMode, mode::Pause);
    g.GameMode = mode::Play;
    PlayFrame(g);
    EXPECT_EQ(g.GameMode, mode::Play);
}

TEST_F(PlayerTest, NextShipWaitsForTheLastShotThenFliesInAndStaysUntouchableForSixtyFrames) {
    g.PlayerX = 400;
    Frame({vk::Z});
    KillPlayer(g);
    EXPECT_EQ(g.PlayerState, state::Destroyed);
    EXPECT_EQ(g.Invincible, -1);
    int waited = 0;
    while (g.ShotsAlive > 0 && waited < 100) {
        Frame({});
        ++waited;
        if (g.ShotsAlive > 0) {
            ASSERT_EQ(g.PlayerState, state::Destroyed);
        }
    }
    EXPECT_EQ(waited, 22);  // from y 408 up past -20 in steps of 20
    EXPECT_EQ(g.PlayerState, state::Destroyed);  // the shot went in the last frame's shot update
    Frame({});
    EXPECT_EQ(g.PlayerState, state::Entering);
    EXPECT_EQ(g.PlayerX, 234);
    EXPECT_EQ(g.PlayerY, 550);
    EXPECT_EQ(g.Lives, 1);
    int entering = 0;
    while (g.PlayerState == state::Entering && entering < 100) {
        Frame({});
        ++entering;
    }
    EXPECT_EQ(entering, 33);  // 550 up to 420 in steps of 4, the last one set back to 420
    EXPECT_EQ(g.PlayerY, 420);
    // Invincible for the respawn frame and the next 58, entry included; off on the 60th update.
    for (int since = entering; since < 58; ++since) {
        Frame({});
        ASSERT_EQ(g.Invincible, -1) << since;
    }
    Frame({});
    EXPECT_EQ(g.Invincible, 0);
    EXPECT_EQ(g.Timers[tmr::InvincibleTimer], 0);
}

class GameOverTest : public PlayerTest {
protected:
    // Destroys the last ship and runs the frame in which the game is over.
    void LoseLastShip() {
        g.Lives = 0;
        KillPlayer(g);
        Frame({vk::Z});
        ASSERT_EQ(g.PlayerState, state::GameOver);
        ASSERT_EQ(g.KeyNow[btn::Shot], 0);  // the held button is forgotten
        ASSERT_EQ(g.Lives, 0);
    }
    // Runs game-over frames with the shot button as scripted; returns the frame of the hand-over.
    int RunUntilHandOver(const std::function<bool(int)>& shotHeld) {
        for (int f = 1; f <= 400; ++f) {
            const uint32_t before = platform.Now;
            Frame(shotHeld(f) ? std::initializer_list<int>{vk::Z} : std::initializer_list<int>{});
            if (g.GameMode != mode::Play) {
                EXPECT_GT(platform.Now - before, 500u);  // the half-second wait before the title
                return f;
            }
        }
        return -1;
    }
};

TEST_F(GameOverTest, HandsOverToTheTitleAfterThreeHundredFrames) {
    LoseLastShip();
    EXPECT_EQ(RunUntilHandOver([](int) { return false; }), 300);
    EXPECT_EQ(g.GameMode, mode::Title);
}

TEST_F(GameOverTest, FreshShotPressHandsOverFromFrameFifty) {
    struct Case {
        const char* name;
        std::function<bool(int)> held;
        int handOver;
    };
    const Case cases[] = {
        {"press on frame 50", [](int f) { return f == 50; }, 50},
        {"press on 49 is ignored, the next press counts", [](int f) { return f == 49 || f == 52; }, 52},
        {"held from 40 is never fresh", [](int f) { return f >= 40; }, 300},
        {"press on 30 held to 51", [](int f) { return f >= 30 && f <= 51; }, 300},
    };
    for (const Case& c : cases) {
        SetUp();
        LoseLastShip();
        EXPECT_EQ(RunUntilHandOver(c.held), c.handOver) << c.name;
        EXPECT_EQ(g.GameMode, mode::Title) << c.name;
    }
}

TEST_F(PlayerTest, LeavingShipFliesOffTheTopAndStopsThere) {
    g.PlayerState = state::Leaving;
    g.GameMode = mode::Ending;
    for (int f = 0; f < 46; ++f) UpdatePlayer(g);
    EXPECT_EQ(g.PlayerY, -40);
    UpdatePlayer(g);
    UpdatePlayer(g);
    EXPECT_EQ(g.PlayerY, -50);
}

}  // namespace
}  // namespace nova
