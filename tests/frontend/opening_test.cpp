// The opening: 158 frames of fly-in and hold, the picture it leaves, and the Shot skip.
#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/frontend.h"
#include "frontend_fixture.h"
#include "render/sheets.h"
#include "render/stamps.h"

namespace nova {
namespace {

class OpeningTest : public testing::FrontendTest {
protected:
    void SetUp() override { Start(); }
    // Passes until the title; the count includes the pass that switches.
    int PassesToTitle() {
        int passes = 0;
        while (g.GameMode == mode::Opening && passes < 1000) {
            RunPass(g);
            ++passes;
        }
        return passes;
    }
};

TEST_F(OpeningTest, LastsOneFiftyEightFramesAndLeavesTheLogoOnScreen) {
    platform.CaptureFrames = true;
    platform.SoundsPlayed.clear();
    platform.HeldKeys = {vk::Left, vk::Up, vk::Shift};  // other buttons are read but ignored
    const int passes = PassesToTitle();
    EXPECT_EQ(passes, 158);
    EXPECT_EQ(g.GameMode, mode::Title);
    EXPECT_EQ(platform.SoundNumbers(), std::vector<int>{6});
    EXPECT_EQ(platform.Frames.size(), 55u);  // one picture per fly-in frame, none in the hold
    EXPECT_EQ(g.Timers[tmr::OpeningPhase], 0.0);
    EXPECT_EQ(g.PlayerX, 0.0);
    EXPECT_EQ(g.PlayerY, 500.0);
    EXPECT_EQ(g.ChargeCount, 0);
    EXPECT_NE(std::find(platform.WindowCalls.begin(), platform.WindowCalls.end(), "clear-background"),
              platform.WindowCalls.end());

    // Fly-in frame k: the ship at y = 500 - 10k, the logo over it at y = max(530 - 10k, 210).
    ASSERT_TRUE(g.Sheets);
    const SpriteSheets& s = *g.Sheets;
    ASSERT_FALSE(s.HAI3.Empty());
    int logoPixels = 0;
    for (int y = 210; y < 275; ++y)
        for (int x = 90; x < 400; ++x) logoPixels += platform.LastFrame.At(x, y) != 0;
    EXPECT_GT(logoPixels, 1000);  // the logo stands at y = 210
    for (int k : {0, 25, 29, 54}) {
        Image expected(480, 480);
        StampWhiteGround(expected, 224, 500 - 10 * k, 32, 32, s.PL, s.PLM, 0, 0);
        PlainCopy(expected, 90, std::max(530 - 10 * k, 210), 310, 65, s.HAI3, 0, 0);
        EXPECT_TRUE(expected.Pixels == platform.Frames[static_cast<std::size_t>(k)].Pixels) << "frame " << k;
    }
    EXPECT_TRUE(platform.LastFrame.Pixels == platform.Frames.back().Pixels);  // the hold showed nothing new
}

TEST_F(OpeningTest, ShotHeldAtStartSkipsAtTheFirstFrame) {
    platform.HeldKeys = {vk::Z};
    RunPass(g);
    EXPECT_EQ(g.Timers[tmr::OpeningPhase], 3.0);
    const uint32_t before = platform.Now;
    RunPass(g);
    EXPECT_EQ(g.GameMode, mode::Title);
    EXPECT_GE(platform.Now - before, 150u);  // the closing wait
    EXPECT_EQ(g.KeyNow[btn::Shot], 0);
    EXPECT_EQ(g.KeyPrev[btn::Shot], 0);
}

TEST_F(OpeningTest, ShotDuringTheHoldEndsItOnTheNextFrame) {
    for (int i = 0; i < 80; ++i) RunPass(g);
    ASSERT_EQ(g.Timers[tmr::OpeningPhase], 2.0);
    platform.HeldKeys = {vk::Z};
    RunPass(g);
    RunPass(g);  // phase 3: pressing on is no further press
    EXPECT_EQ(g.GameMode, mode::Title);
}

}  // namespace
}  // namespace nova
