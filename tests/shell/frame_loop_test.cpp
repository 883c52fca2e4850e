// The frame loop: pacing on the virtual clock, mode dispatch, function keys, pause and the ending.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/play_frame.h"
#include "shell/messages.h"
#include "shell/shell.h"
#include "support/game_fixture.h"

namespace nova {
namespace {

class FrameLoopTest : public testing::GameTest {
protected:
    void SetUp() override {
        AttachMessageSink(g);
        g.FrameWait = 30;
        g.KeyTable[0] = vk::Z;
        g.KeyTable[3] = vk::Shift;
        g.ChargeFrames = 24;
        g.ScrollOn = -1;
    }
    // Runs one pass and returns its length in virtual milliseconds.
    uint32_t TimedPass() {
        uint32_t before = platform.Now;
        RunPass(g);
        return platform.Now - before;
    }
    void PressFunctionKey(int key) {
        platform.PostKeyDown(key, platform.Now);
        RunPass(g);  // the key handler runs while this pass processes its messages
    }
};

TEST_F(FrameLoopTest, PassLastsFrameWaitPlusOneMillisecondAndTheClockWrapChangesNothing) {
    g.GameMode = 99;  // a mode without a handler still paces
    for (uint32_t start : {0u, 0xFFFFFFF0u, 0xFFFFFFFFu}) {
        platform.Now = start;
        EXPECT_EQ(TimedPass(), 31u) << start;
        EXPECT_EQ(TimedPass(), 31u) << start;
    }
}

TEST_F(FrameLoopTest, SlowPassIsNotMadeUpForAndZeroWaitNeverSleeps) {
    g.GameMode = 99;
    platform.CostPerClockRead = 40;  // the handler's part of the pass already took 40 ms
    int idles = platform.IdleCount;
    EXPECT_EQ(TimedPass(), 80u);  // two clock reads, no wait
    EXPECT_EQ(platform.IdleCount, idles);

    platform.CostPerClockRead = 0;
    g.FrameWait = 0;
    EXPECT_EQ(TimedPass(), 0u);
    EXPECT_EQ(platform.IdleCount, idles);
}

TEST_F(FrameLoopTest, BusyWaitReturnsOnlyAfterMoreThanItsTimeAndAlwaysPumpsOnce) {
    struct Case { uint32_t start; int32_t ms; uint32_t waited; };
    for (const Case c : {Case{1000, 30, 31}, {0xFFFFFFFAu, 30, 31}, {5, 0, 1}, {5, -10, 0}, {0xFFFFFFFFu, 1, 2}}) {
        platform.Now = c.start;
        int pumps = platform.PumpCount;
        BusyWait(g, c.ms);
        EXPECT_EQ(platform.Now - c.start, c.waited) << c.ms;
        EXPECT_GE(platform.PumpCount - pumps, 1);
    }
}

TEST_F(FrameLoopTest, MessagesArrivingDuringAWaitAreHandledAtOnce) {
    g.GameMode = 99;
    platform.Now = 100;
    platform.PostKeyDown(vk::Tab, 110);  // lands in the middle of the wait
    RunPass(g);
    EXPECT_EQ(g.FunctionCommand(), cmd::ToggleCursor);
    EXPECT_EQ(platform.Now, 131u);  // the wait still ends on time
}

TEST_F(FrameLoopTest, UnknownModeRunsNoHandlerButTicksAndTakesCommands) {
    g.GameMode = 7;
    g.FrameTick = 255;
    int frames = platform.FramesShown;
    RunPass(g);
    EXPECT_EQ(g.FrameTick, 0);
    EXPECT_EQ(platform.FramesShown, frames);
    PressFunctionKey(vk::Esc);
    EXPECT_THROW(RunPass(g), GameQuit);
}

TEST_F(FrameLoopTest, F1ReturnsToTitleOnlyFromPlayAndPause) {
    struct Case { int16_t mode; bool returns; };
    for (const Case c : {Case{mode::Play, true}, {mode::Pause, true}, {mode::Title, false}, {mode::Option, false},
                         {mode::Ending, false}, {99, false}}) {
        g.GameMode = c.mode;
        g.FunctionCommand() = cmd::ReturnToTitle;
        g.KeyNow[btn::Pause] = 1;
        g.StageFrame = 500;  // an ending that is far from its close
        g.Stage = 1;
        g.WaveSize = 8;
        RunPass(g);
        EXPECT_EQ(g.GameMode == mode::Title, c.returns || c.mode == mode::Title) << c.mode;
        if (c.returns) {
            EXPECT_EQ(g.KeyNow[btn::Pause], 0);
        }
        EXPECT_EQ(g.FunctionCommand(), cmd::ReturnToTitle);  // stays set until F1 is released
        platform.PostKeyUp(vk::F1, platform.Now);
        g.GameMode = 99;
        RunPass(g);
        EXPECT_EQ(g.FunctionCommand(), cmd::None);
    }
}

TEST_F(FrameLoopTest, EveryKeyDownOfTabTogglesTheCursorOnceIncludingAutoRepeat) {
    g.GameMode = 99;
    g.Options[3] = 0;
    for (int repeat = 0; repeat < 3; ++repeat) PressFunctionKey(vk::Tab);  // down + two repeats
    RunPass(g);  // the last key-down acts here
    EXPECT_EQ(g.Options[3], 1);  // toggled three times
    EXPECT_TRUE(platform.CursorVisible);
    RunPass(g);  // no new key-down: nothing more
    EXPECT_EQ(g.Options[3], 1);
}

TEST_F(FrameLoopTest, HoldingF2TogglesThePresentationOncePerKeyDown) {
    g.GameMode = 99;
    g.Options[4] = 1;
    PressFunctionKey(vk::F2);
    RunPass(g);
    EXPECT_EQ(g.Options[4], 0);
    EXPECT_TRUE(platform.FullScreen);
    EXPECT_EQ(g.Options[3], 0);  // full screen hides the pointer
    for (int i = 0; i < 5; ++i) RunPass(g);  // key still down, no repeat: no further toggle
    EXPECT_EQ(g.Options[4], 0);
    PressFunctionKey(vk::F2);
    RunPass(g);
    EXPECT_EQ(g.Options[4], 1);
    EXPECT_FALSE(platform.FullScreen);
    EXPECT_EQ(platform.Caption, "NOVA RAY Ver1.1");
}

TEST_F(FrameLoopTest, EscQuitsAndAReleaseOfAnotherFunctionKeyFirstLosesIt) {
    g.GameMode = 99;
    platform.PostKeyDown(vk::Esc, platform.Now);
    platform.PostKeyUp(vk::F2, platform.Now);  // processed in the same pump, after the Esc
    RunPass(g);
    EXPECT_NO_THROW(RunPass(g));
    PressFunctionKey(vk::Esc);
    EXPECT_THROW(RunPass(g), GameQuit);
}

TEST_F(FrameLoopTest, ClosingTheWindowEndsTheProgramFromInsideAWait) {
    g.GameMode = 99;
    platform.PostClose(platform.Now + 10);
    EXPECT_THROW(RunPass(g), GameQuit);
    EXPECT_TRUE(platform.CursorVisible);
}

TEST_F(FrameLoopTest, PauseResumesOnAFreshPressOnlyAndDrawsNothing) {
    g.GameMode = mode::Pause;
    g.KeyPrev[btn::Pause] = 1;  // the press that paused is still held
    platform.HeldKeys = {vk::Shift};
    int frames = platform.FramesShown;
    for (int i = 0; i < 3; ++i) RunPass(g);
    EXPECT_EQ(g.GameMode, mode::Pause);
    platform.HeldKeys.clear();
    RunPass(g);
    EXPECT_EQ(g.GameMode, mode::Pause);
    platform.HeldKeys = {vk::Shift};
    RunPass(g);
    EXPECT_EQ(g.GameMode, mode::Play);
    EXPECT_EQ(g.KeyPrev[btn::Pause], 1);
    EXPECT_EQ(platform.FramesShown, frames);  // the paused picture stays as it was
}

class EndingTest : public FrameLoopTest {
protected:
    void SetUp() override {
        FrameLoopTest::SetUp();
        g.GameMode = mode::Ending;
        g.Stage = 6;
        g.StageFrame = -200;
        g.PlayerState = state::Alive;
        g.PlayerX = 234;
        g.PlayerY = 420;
        g.Score = 0;
        g.RankScore.fill(30000);  // even with the last bonus no place is earned: no name entry
    }
    // Runs ending passes until the game is back on the title; returns the number of passes.
    int PassesUntilTitle(int pressShotOnPass = -1) {
        for (int pass = 1; pass <= 2000; ++pass) {
            if (pass == pressShotOnPass) platform.HeldKeys = {vk::Z};
            else platform.HeldKeys.clear();
            if (pass == 800) {
                EXPECT_NE(g.PlayerState, state::Leaving);
            }
            RunPass(g);
            if (pass == 800) {
                EXPECT_EQ(g.PlayerState, state::Leaving);
                EXPECT_EQ(g.StageFrame, 600);
            }
            if (g.GameMode != mode::Ending) return pass;
        }
        return -1;
    }
};

TEST_F(EndingTest, ClosesByItselfOnPass1201AndTheShipLeavesOnPass800WithSound6) {
    platform.SoundsPlayed.clear();
    EXPECT_EQ(PassesUntilTitle(), 1201);
    EXPECT_EQ(g.GameMode, mode::Title);
    EXPECT_EQ(g.Timers[tmr::LastBonus], 0);
    auto sounds = platform.SoundNumbers();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 6), sounds.end());
}

TEST_F(EndingTest, ShotClosesFromPass901Only) {
    EXPECT_EQ(PassesUntilTitle(900), 1201);  // pressed too early: no effect
    g.GameMode = mode::Ending;
    g.StageFrame = -200;
    g.PlayerState = state::Alive;
    g.KeyPrev.fill(0);
    EXPECT_EQ(PassesUntilTitle(901), 901);
}

TEST_F(EndingTest, PauseDoesNothingDuringTheEnding) {
    platform.HeldKeys = {vk::Shift};
    for (int i = 0; i < 5; ++i) RunPass(g);
    EXPECT_EQ(g.GameMode, mode::Ending);
    EXPECT_EQ(g.StageFrame, -195);
}

}  // namespace
}  // namespace nova
