// Back to the title by F1 or the reset menu item: empty tables, no ranking entry, no file.
#include <gtest/gtest.h>

#include "frontend/frontend.h"
#include "frontend_fixture.h"
#include "support/play_helpers.h"

namespace nova {
namespace {

class ReturnToTitleTest : public testing::FrontendTest {
protected:
    void SetUp() override {
        Start();
        g.GameMode = mode::Title;
        platform.HeldKeys = {vk::Z};
        RunPass(g);  // START
        platform.HeldKeys.clear();
        ASSERT_EQ(g.GameMode, mode::Play);
    }
    void FillTables() {
        for (auto& e : g.Enemies) e.Type = 3, e.Active = 1;
        for (auto& s : g.PlayerShots) s.Kind = 1, s.Active = 1;
        for (auto& s : g.EnemyShots) s.Kind = 2, s.Active = 1;
        for (auto& e : g.Effects) e.Kind = 4, e.Active = 1;
        g.Score = 20000;  // would take first place
        g.SoundLock = 55;
        g.ScrollOn = 0;
        g.Timers[tmr::GameOverTimer] = 120;
    }
};

TEST_F(ReturnToTitleTest, F1AndResetLeavePlayPauseAndEndingWithEmptyTables) {
    struct Case {
        const char* name;
        int16_t mode;
        bool byMenu;
    };
    const auto ranking = g.RankScore;
    for (const Case c : {Case{"F1 in play", mode::Play, false}, {"F1 in pause", mode::Pause, false},
                         {"reset in play", mode::Play, true}, {"reset in the ending", mode::Ending, true}}) {
        g.GameMode = c.mode;
        g.StageFrame = 300;
        FillTables();
        platform.SetMenuEnabled(MenuItem::RSET, true);
        platform.SetMenuEnabled(MenuItem::NANID, false);
        if (c.byMenu)
            platform.PostMenu(MenuItem::RSET, 0, platform.Now);
        else
            platform.PostKeyDown(vk::F1, platform.Now);
        RunPass(g);  // the key or menu arrives while this pass processes its messages
        if (!c.byMenu) RunPass(g);  // F1 is carried out by the next pass
        platform.PostKeyUp(vk::F1, platform.Now);
        RunPass(g);

        EXPECT_EQ(g.GameMode, mode::Title) << c.name;
        for (const auto& e : g.Enemies) EXPECT_TRUE(e.Type == 0 && e.Active == 0) << c.name;
        for (const auto& s : g.PlayerShots) EXPECT_TRUE(s.Kind == 0 && s.Active == 0) << c.name;
        for (const auto& s : g.EnemyShots) EXPECT_TRUE(s.Kind == 0 && s.Active == 0) << c.name;
        for (const auto& e : g.Effects) EXPECT_TRUE(e.Kind == 0 && e.Active == 0) << c.name;
        EXPECT_EQ(g.SoundLock, 0) << c.name;
        EXPECT_EQ(g.ScrollOn, -1) << c.name;
        EXPECT_EQ(g.Timers[tmr::GameOverTimer], 0) << c.name;
        EXPECT_TRUE(platform.MenuEnabled_(MenuItem::NANID)) << c.name;
        EXPECT_FALSE(platform.MenuEnabled_(MenuItem::RSET)) << c.name;  // the title took it away
        EXPECT_EQ(g.RankScore, ranking) << c.name;
        EXPECT_FALSE(std::filesystem::exists(ScoreFile())) << c.name;
        EXPECT_EQ(g.Score, 20000) << c.name;  // kept until the next START

        platform.SoundsPlayed.clear();
        platform.HeldKeys = {vk::Right};
        RunPass(g);
        platform.HeldKeys.clear();
        EXPECT_EQ(platform.SoundNumbers(), std::vector<int>{9}) << c.name;  // sounds are heard again
        g.MenuCursor = 0;
        platform.HeldKeys = {vk::Z};
        RunPass(g);
        platform.HeldKeys.clear();
        ASSERT_EQ(g.GameMode, mode::Play) << c.name;
    }
}

// The last ship is gone and this pass's game-over frame is the one that hands over.
class HandOverTest : public ReturnToTitleTest {
protected:
    void LastGameOverFrame(int16_t stage, int16_t stageFrameBefore, int16_t score) {
        g.Stage = stage;
        SetupStage(g, stage);
        g.StageFrame = stageFrameBefore;
        g.Score = score;
        g.Lives = 0;
        g.PlayerState = state::GameOver;
        g.Timers[tmr::GameOverTimer] = 299;
    }
};

// The pass that hands over must stop there: its stage clock reaching 1600 would start the boss
// and its escorts on the title, where nothing clears them before the next game.
TEST_F(HandOverTest, BossDueOnTheHandOverFrameNeverAppears) {
    for (int16_t difficulty : {0, 2}) {
        SetUp();
        g.Difficulty = difficulty;
        LastGameOverFrame(1, 1599, 0);
        RunPass(g);
        ASSERT_EQ(g.GameMode, mode::Title) << difficulty;
        EXPECT_EQ(testing::CountActive(g.Enemies), 0) << difficulty;
        EXPECT_EQ(g.StageFrame, 1599) << difficulty;  // the clock did not move on

        platform.HeldKeys = {vk::Z};
        RunPass(g);  // START
        platform.HeldKeys.clear();
        ASSERT_EQ(g.GameMode, mode::Play) << difficulty;
        for (int pass = 0; pass < 60; ++pass) {  // the ship's entry, before the first wave
            RunPass(g);
            ASSERT_EQ(testing::CountActive(g.Enemies), 0) << difficulty << " pass " << pass;
        }
    }
}

// In the stage after the last boss, the clock reaching -200 on the hand-over frame would start the
// ending, which hands over a second time and so ranks one game twice.
TEST_F(HandOverTest, EndingDueOnTheHandOverFrameNeverStarts) {
    testing::KeyScript keys;
    keys.MoveTo(1, 0, 13, 4);
    keys.Press(vk::Z);  // "終"
    keys.Attach(platform);
    g.FrameWait = 0;  // one pump per pass of the name entry
    const auto before = g.RankScore;
    LastGameOverFrame(6, -201, 4100);  // beats the best NORMAL score, 4000
    RunPass(g);
    ASSERT_EQ(g.GameMode, mode::Title);
    EXPECT_TRUE(keys.Steps.empty());
    auto ranked = before;
    ranked[0] = 4100;
    for (int i = 1; i < 5; ++i) ranked[i] = before[i - 1];
    EXPECT_EQ(g.RankScore, ranked);
    const auto saved = ReadBytes(ScoreFile());

    for (int pass = 0; pass < 400; ++pass) RunPass(g);
    EXPECT_EQ(g.GameMode, mode::Title);
    EXPECT_EQ(g.Score, 4100);  // no last bonus either
    EXPECT_EQ(g.RankScore, ranked);
    EXPECT_EQ(ReadBytes(ScoreFile()), saved);
}

// A ship still in game over when the ending began (its last shot felled the last boss) ends the
// game from the ending too, and that ending frame stops there: its clock does not move on.
TEST_F(HandOverTest, GameOverDuringTheEndingStopsThatEndingFrame) {
    LastGameOverFrame(6, 100, 0);
    g.GameMode = mode::Ending;
    RunPass(g);
    EXPECT_EQ(g.GameMode, mode::Title);
    EXPECT_EQ(g.StageFrame, 100);
    for (int pass = 0; pass < 400; ++pass) RunPass(g);
    EXPECT_EQ(g.GameMode, mode::Title);
}

}  // namespace
}  // namespace nova
