// Back to the title by F1 or the reset menu item: empty tables, no ranking entry, no file.
#include <gtest/gtest.h>

#include "frontend/frontend.h"
#include "frontend_fixture.h"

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

}  // namespace
}  // namespace nova
