// One whole game, played by a steady hand that keeps its ship alive: five stages, five bosses,
// the ending, and back to the title.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "support/game_fixture.h"
#include "support/play_helpers.h"

namespace nova {
namespace {

class WholeGameTest : public testing::GameTest {
protected:
    // Steers under the boss when there is one (else under the middle) and fires every third frame.
    void HoldPilotKeys(int frame) {
        const EnemySlot& boss = g.Enemies[0];
        const bool bossUp = boss.Active != 0 && (boss.Type == 10 || boss.Type == 100);
        const double target = bossUp ? boss.X + 32 : 240;
        const double centre = g.PlayerX + 16;
        std::set<int> keys;
        if (centre < target - 4) keys.insert(vk::Right);
        if (centre > target + 4) keys.insert(vk::Left);
        if (frame % 3 == 0) keys.insert(vk::Z);
        platform.HeldKeys = keys;
    }
};

TEST_F(WholeGameTest, FiveStagesFiveBossesThenTheEndingAndTheTitle) {
    testing::StartGame(g, 1, 2024);
    std::vector<int16_t> stages{g.Stage};
    int frame = 0;
    // Play until the game hands over to the ending.
    while (g.GameMode == mode::Play && frame < 60000) {
        g.Invincible = -1;  // the ship cannot be hit; everything else follows the rules
        HoldPilotKeys(frame++);
        const int16_t stage = g.Stage, lives = g.Lives, extendLevel = g.ExtendLevel;
        testing::PlayFrameUndrawn(g);  // in step with PlayFrame, see soak_test.cpp
        ASSERT_EQ(g.ShotsAlive, testing::CountActive(g.PlayerShots));
        // Lives only come from points and from clearing stages 1 to 4.
        const int cleared = g.Stage - stage;
        ASSERT_LE(cleared, 1);
        const int stageShips = (cleared == 1 && stage <= 4) ? 1 : 0;
        ASSERT_EQ(g.Lives - lives, (g.ExtendLevel - extendLevel) + stageShips) << "stage " << stage;
        if (cleared == 1) {
            stages.push_back(g.Stage);
            EXPECT_EQ(g.StageFrame, g.Stage == 6 ? -299 : -199);  // set up mid-frame, then counted once
        }
        if (g.GameMode == mode::Ending) {
            EXPECT_EQ(g.Stage, 6);
            EXPECT_EQ(g.StageFrame, -200);  // a hundred frames after the last boss fell
        }
    }
    ASSERT_EQ(g.GameMode, mode::Ending) << "stage " << g.Stage << " frame " << frame;
    EXPECT_EQ(stages, (std::vector<int16_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_LE(g.Score, 30000);

    // The ending: the ship flies off on pass 800 and, with no button, the ending closes on pass 1201.
    platform.HeldKeys.clear();
    platform.SoundsPlayed.clear();
    int pass = 0;
    while (g.GameMode == mode::Ending && pass < 2000) {
        EndingStep(g);
        CarryOutHandOver(g);
        ++pass;
        if (pass == 799) {
            EXPECT_EQ(g.PlayerState, state::Alive);
        }
        if (pass == 800) {
            EXPECT_EQ(g.StageFrame, 600);
            EXPECT_EQ(g.PlayerState, state::Leaving);
            EXPECT_EQ(platform.SoundNumbers(), (std::vector<int>{6}));
        }
    }
    EXPECT_EQ(pass, 1201);
    EXPECT_EQ(g.GameMode, mode::Title);
    EXPECT_EQ(g.Timers[tmr::LastBonus], 0);
    EXPECT_LE(g.Score, 30000);
}

}  // namespace
}  // namespace nova
