// A player who looks away (the window loses focus, is minimised, the browser tab is hidden)
// during play comes back to the pause screen; on every other screen nothing happens. The pause
// is the Pause button pressed for the player, so a replay of that game still plays back.
#include <gtest/gtest.h>

#include "replay/replay_session.h"
#include "replay/scripted_pilot.h"
#include "shell/messages.h"
#include "support/play_helpers.h"

namespace nova {
namespace {

using testing::ReplaySession;

struct AwayCase {
    const char* name;
    int16_t mode;          // where the game is when the player looks away
    int16_t playerState;   // the ship's state, in play
    int16_t expectedMode;  // where it is a few passes later
};

class LookingAway : public ::testing::TestWithParam<AwayCase> {};

TEST_P(LookingAway, PausesPlayAndNothingElse) {
    const AwayCase& c = GetParam();
    HeadlessPlatform platform;
    Game g(platform);
    AttachMessageSink(g);
    testing::StartGame(g);
    testing::PutShipInPlay(g, 234, /*invincible=*/true);
    g.PlayerState = c.playerState;
    if (c.playerState == state::Entering) g.PlayerY = 440;  // five passes from the resting line
    g.GameMode = c.mode;
    g.StageFrame = c.mode == mode::Ending ? int16_t{-150} : int16_t{0};
    platform.PostFocusLost();
    for (int pass = 0; pass < 8; ++pass) RunPass(g);
    EXPECT_EQ(g.GameMode, c.expectedMode);
    EXPECT_FALSE(g.PauseForAway && c.expectedMode != mode::Play) << "nothing is left pending";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LookingAway,
    ::testing::Values(AwayCase{"PlayShipUnderControl", mode::Play, state::Alive, mode::Pause},
                      // The ship cannot pause while it flies in; it does as soon as it can.
                      AwayCase{"PlayShipEntering", mode::Play, state::Entering, mode::Pause},
                      AwayCase{"AlreadyPaused", mode::Pause, state::Alive, mode::Pause},
                      AwayCase{"Title", mode::Title, state::Alive, mode::Title},
                      AwayCase{"OptionScreen", mode::Option, state::Alive, mode::Option},
                      AwayCase{"Ending", mode::Ending, state::Alive, mode::Ending}),
    [](const ::testing::TestParamInfo<AwayCase>& info) { return std::string(info.param.name); });

// Back from the pause as always: a fresh Shift, and the ship flies on. Shift held down while the
// window lost focus does not keep the game paused, and a second look away pauses again.
TEST(LookingAway, ShiftResumesAndTheNextLookAwayPausesAgain) {
    HeadlessPlatform platform;
    Game g(platform);
    AttachMessageSink(g);
    testing::StartGame(g);
    testing::PutShipInPlay(g, 234, true);
    g.GameMode = mode::Play;
    platform.PostFocusLost();
    for (int pass = 0; pass < 3; ++pass) RunPass(g);
    ASSERT_EQ(g.GameMode, mode::Pause);
    const int16_t stageFrame = g.StageFrame;
    for (int pass = 0; pass < 30; ++pass) RunPass(g);
    EXPECT_EQ(g.GameMode, mode::Pause) << "it stays paused while the player is away";
    EXPECT_EQ(g.StageFrame, stageFrame) << "no game state moves";
    platform.HeldKeys = {vk::Shift};
    RunPass(g);
    platform.HeldKeys.clear();
    RunPass(g);
    ASSERT_EQ(g.GameMode, mode::Play);
    for (int pass = 0; pass < 10; ++pass) RunPass(g);
    EXPECT_EQ(g.GameMode, mode::Play) << "one look away pauses once";
    platform.PostFocusLost();
    for (int pass = 0; pass < 3; ++pass) RunPass(g);
    EXPECT_EQ(g.GameMode, mode::Pause);
}

// A recorded game in which the player looked away twice and came back with Shift each time
// plays back to the same end.
TEST(LookingAway, AGamePausedByLookingAwayReplaysToItsEnd) {
    ReplaySession s(17);
    s.StartFromTitle();
    int paused = 0;
    testing::Pilot pilot = [&](Game& g, HeadlessPlatform& p, int pass) {
        testing::ScriptedPilot(g, p, pass);
        if (pass == 300 || pass == 900) p.PostFocusLost();
        if (g.GameMode == mode::Pause) {
            ++paused;
            p.HeldKeys = (paused % 40 == 0) ? std::set<int>{vk::Shift} : std::set<int>{};  // back after a while
        }
    };
    const testing::RecordedGame played = s.Play(pilot);
    EXPECT_GE(paused, 80) << "both looks away paused the game";
    const ReplayOutcome out = testing::VerifyHeadless(played.Replay);
    EXPECT_TRUE(out.Matches(played.Replay)) << DescribeOutcome(out, played.Replay);
}

}  // namespace
}  // namespace nova
