// The title menu: the cursor over three choices, START's game-start values, OPTION and END.
#include <gtest/gtest.h>

#include "frontend/frontend.h"
#include "frontend_fixture.h"

namespace nova {
namespace {

class TitleTest : public testing::FrontendTest {
protected:
    void SetUp() override {
        Start();
        g.GameMode = mode::Title;
        g.MenuCursor = 0;
    }
    void Step(std::set<int> keys) {
        platform.HeldKeys = std::move(keys);
        TitleMenuStep(g);
    }
    void Press(int key) {
        Step({key});
        Step({});
    }
};

TEST_F(TitleTest, CursorWrapsBothWaysAndMovesOncePerPress) {
    platform.SoundsPlayed.clear();
    Press(vk::Left);
    EXPECT_EQ(g.MenuCursor, 2);  // START -> END
    Press(vk::Right);
    EXPECT_EQ(g.MenuCursor, 0);  // END -> START
    for (int i = 0; i < 4; ++i) Step({vk::Right});  // held: one move only
    EXPECT_EQ(g.MenuCursor, 1);
    Step({});
    Press(vk::Up);
    Press(vk::Down);
    EXPECT_EQ(g.MenuCursor, 1);
    EXPECT_EQ(platform.SoundNumbers(), (std::vector<int>{9, 9, 9}));
}

TEST_F(TitleTest, StartSetsTheGameStartValuesAndLocksTheSettingsMenus) {
    g.Score = 999;
    g.Lives = 7;
    g.Timers.fill(3.0);
    platform.SetMenuEnabled(MenuItem::RSET, true);
    Step({});
    EXPECT_FALSE(platform.MenuEnabled_(MenuItem::RSET));  // never offered on the title
    platform.SoundsPlayed.clear();

    Step({vk::Z});
    EXPECT_EQ(g.GameMode, mode::Play);
    EXPECT_EQ(g.KeyNow[btn::Shot], 0);
    EXPECT_EQ(g.KeyPrev[btn::Shot], 0);  // a Shot still held is for the ship to judge
    EXPECT_EQ(g.Score, 0);
    EXPECT_EQ(g.Stage, 1);
    EXPECT_EQ(g.Lives, 2);
    EXPECT_EQ(g.PlayerTilt, 0);
    EXPECT_EQ(g.ShotInterval, 3);
    EXPECT_EQ(g.ShotLimit, 99);
    EXPECT_EQ(g.ShotsAlive, 0);
    EXPECT_EQ(g.ExtendLevel, 1);
    EXPECT_EQ(g.PlayerX, 234.0);
    EXPECT_EQ(g.PlayerY, 550.0);
    EXPECT_EQ(g.Timers[tmr::InvincibleTimer], 6.0);
    EXPECT_EQ(g.Timers[tmr::LastBonus], 0.0);
    EXPECT_EQ(g.PlayerState, state::Entering);
    EXPECT_EQ(g.Invincible, -1);
    EXPECT_EQ(g.ChargeCount, 0);
    EXPECT_EQ(g.SoundLock, 70);
    EXPECT_EQ(platform.SoundNumbers(), std::vector<int>{6});  // heard: asked before the lock
    EXPECT_TRUE(platform.MenuEnabled_(MenuItem::RSET));
    EXPECT_FALSE(platform.MenuEnabled_(MenuItem::WAITSET));
    EXPECT_FALSE(platform.MenuEnabled_(MenuItem::NANID));
    EXPECT_FALSE(platform.MenuEnabled_(MenuItem::CHTYPE));
    EXPECT_EQ(g.StageFrame, -200);  // stage 1 is set up
}

TEST_F(TitleTest, OptionOpensOnExitAndShotThereReturnsWithNothingChanged) {
    Press(vk::Right);
    g.Invincible = -1;
    platform.SoundsPlayed.clear();
    Step({vk::Z});
    EXPECT_EQ(g.GameMode, mode::Option);
    EXPECT_EQ(g.MenuCursor, 0);
    EXPECT_EQ(g.PlayerX, 10.0);
    EXPECT_EQ(g.PlayerY, 200.0);
    EXPECT_EQ(g.Invincible, 0);
    EXPECT_EQ(platform.SoundNumbers(), std::vector<int>{10});

    const auto options = g.Options;
    platform.HeldKeys = {vk::Z};  // still held from the title: not a new press
    OptionScreenStep(g);
    EXPECT_EQ(g.GameMode, mode::Option);
    platform.HeldKeys.clear();
    OptionScreenStep(g);
    platform.HeldKeys = {vk::Z};
    OptionScreenStep(g);
    EXPECT_EQ(g.GameMode, mode::Title);
    EXPECT_EQ(g.MenuCursor, 0);
    EXPECT_EQ(g.PlayerY, 500.0);
    EXPECT_EQ(g.Options, options);
}

TEST_F(TitleTest, EndQuitsWritingOnlyTheSettings) {
    Press(vk::Left);
    platform.HeldKeys = {vk::Z};
    EXPECT_THROW(TitleMenuStep(g), GameQuit);
    EXPECT_TRUE(std::filesystem::exists(OptionFile()));
    EXPECT_FALSE(std::filesystem::exists(ScoreFile()));
}

// A pad plugged in during a game is looked for at the next title, by the start-up rule (the first
// id that answers), and its buttons work there at once; one taken out is let go the same way.
TEST_F(TitleTest, PadPluggedInDuringAGameIsFoundAtTheNextTitle) {
    ASSERT_EQ(g.JoyId, -1);
    platform.HeldKeys = {vk::Z};
    RunPass(g);  // START
    platform.HeldKeys.clear();
    ASSERT_EQ(g.GameMode, mode::Play);

    platform.JoyDevices = 3;
    platform.JoyPresentId = 1;
    platform.Caps = {0, 1000, 0, 2000};
    platform.Joy = {500, 1000, 0, 0};  // centred
    for (int i = 0; i < 5; ++i) RunPass(g);
    EXPECT_EQ(g.JoyId, -1) << "never looked for during play";

    platform.PostKeyDown(vk::F1, platform.Now);
    RunPass(g);
    platform.PostKeyUp(vk::F1, platform.Now);
    RunPass(g);  // F1 carried out, then let go: the title comes next
    ASSERT_EQ(g.GameMode, mode::Title);
    platform.Joy.Buttons = 0b1;  // button 1, the Shot button by default
    RunPass(g);
    EXPECT_EQ(g.JoyId, 1);
    EXPECT_EQ(g.JoyLeftLimit, 0 + 16384);
    EXPECT_EQ(g.JoyDownLimit, 2000 - 16384);
    EXPECT_EQ(g.GameMode, mode::Play) << "the pad's button started a game on the title it was found on";

    platform.JoyDevices = 0;
    platform.JoyPresentId = -1;
    g.GameMode = mode::Title;
    RunPass(g);
    EXPECT_EQ(g.JoyId, -1);
}

}  // namespace
}  // namespace nova
