// Start-up order, the load handler, the display-mode switch and quitting.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/shell.h"
#include "support/game_fixture.h"

namespace nova {
namespace {

using testing::GameTest;

// Exercises the shell's start-up, its display-mode switch and two ways out, then reads the
// headless platform's WindowCalls log to prove what happened and in which order. RunStartup comes
// first in each test, and two of them then clear the log so that only the switch under test
// remains in it. IndexOf gives the position of the first matching call, or calls.size() when there
// is none.
size_t IndexOf(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

TEST_F(GameTest, StartUpLoadsTheWindowFirstAndEndsInTheOpeningWithTheWindowShown) {
    platform.JoyDevices = 1;
    platform.JoyPresentId = 0;
    RunStartup(g, 123);
    EXPECT_TRUE(g.WindowLoaded);
    // Virtual-key codes: 90 is Z and, below, 16 is Shift.
    EXPECT_EQ(g.KeyTable[0], 90);
    EXPECT_EQ(g.KeyTable[3], 16);
    EXPECT_EQ(g.JoyId, 0);
    EXPECT_EQ(g.JoyRightLimit, 65535 - 16384);
    const auto& calls = platform.WindowCalls;
    // The load handler hides the pointer (settings not read yet) before the window is sized;
    // the stored presentation (windowed by default) then shows it again.
    EXPECT_LT(IndexOf(calls, "cursor:0"), IndexOf(calls, "client:480x499"));
    EXPECT_LT(IndexOf(calls, "client:480x499"), IndexOf(calls, "caption:NOVA RAY Ver1.1"));
    // Showing comes last, so the window is not seen unsized or without its caption.
    EXPECT_EQ(calls.back(), "show");
    EXPECT_TRUE(platform.CursorVisible);
    EXPECT_EQ(platform.Caption, "NOVA RAY Ver1.1");
    EXPECT_EQ(g.GameMode, mode::Opening);
    EXPECT_EQ(g.DisplayModes[0].PelsWidth, 1024);  // enumerated from the display
}

TEST_F(GameTest, FullScreenAndBackGivesACentredWindowOfTheRightSize) {
    RunStartup(g, 1);
    platform.WindowCalls.clear();
    SetDisplayMode(g, 0);
    EXPECT_TRUE(platform.FullScreen);
    EXPECT_EQ(platform.Caption, "");
    EXPECT_FALSE(platform.CursorVisible);
    EXPECT_EQ(g.Options[opt::CursorShown], 0);
    for (auto item : {MenuItem::RSET, MenuItem::QUIT, MenuItem::SCRENNOPI}) EXPECT_FALSE(platform.MenuVisible_(item));
    EXPECT_TRUE(platform.MenuVisible_(MenuItem::NANID));
    const auto& calls = platform.WindowCalls;
    EXPECT_NE(IndexOf(calls, "display:640x480x32"), calls.size());
    // The 480-wide picture is centred across 640: (640 - 480) / 2 = 80.
    EXPECT_NE(IndexOf(calls, "origin:80,0"), calls.size());

    platform.WindowCalls.clear();
    SetDisplayMode(g, 1);
    EXPECT_FALSE(platform.FullScreen);
    EXPECT_EQ(platform.Caption, "NOVA RAY Ver1.1");
    EXPECT_TRUE(platform.CursorVisible);
    for (auto item : {MenuItem::RSET, MenuItem::QUIT, MenuItem::SCRENNOPI}) EXPECT_TRUE(platform.MenuVisible_(item));
    // calls refers to the live log, so after the clear it holds just this switch. Sizing and
    // centring follow the display restore, since centring depends on both the desktop size and the
    // window size.
    EXPECT_EQ(calls, (std::vector<std::string>{"windowed", "caption:NOVA RAY Ver1.1", "display:restore", "origin:0,0",
                                                "client:480x499", "centre", "cursor:1"}));
}

TEST_F(GameTest, ADisplayModeOtherThanZeroOrOneChangesNothing) {
    RunStartup(g, 1);
    platform.WindowCalls.clear();
    // A copy, not a reference, or the comparison would be of g.Options with itself.
    const auto options = g.Options;
    SetDisplayMode(g, 7);
    SetDisplayMode(g, -1);
    EXPECT_TRUE(platform.WindowCalls.empty());
    EXPECT_EQ(g.Options, options);
}

TEST_F(GameTest, QuitGameSavesTheSettingsRestoresTheDisplayAndEnds) {
    RunStartup(g, 1);
    // Full screen first, so that there is a changed display mode for QuitGame to restore.
    SetDisplayMode(g, 0);
    g.FrameWait = 45;
    EXPECT_THROW(QuitGame(g), GameQuit);
    EXPECT_TRUE(platform.CursorVisible);
    EXPECT_EQ(platform.WindowCalls.back(), "display:restore");
    EXPECT_TRUE(std::filesystem::exists(platform.ProgramFolder() / "d" / "option.dat"));
}

TEST_F(GameTest, ClosingTheWindowSavesTheSettingsAndRestores) {
    RunStartup(g, 1);
    EXPECT_THROW(UnloadHandler(g), GameQuit);
    EXPECT_TRUE(platform.CursorVisible);
    EXPECT_EQ(platform.MusicCommands.back(), "close MIDI notify");
    EXPECT_TRUE(std::filesystem::exists(platform.ProgramFolder() / "d" / "option.dat"));
}

}  // namespace
}  // namespace nova
