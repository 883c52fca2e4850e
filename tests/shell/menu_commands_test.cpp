// The menu bar over a game's life, each menu handler, the window's close, and the game standing
// still while a menu or dialog is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "frontend/frontend.h"
#include "frontend/frontend_fixture.h"
#include "shell/menu_commands.h"
#include "shell/messages.h"

namespace nova {
namespace {

using testing::Hex;

// Drives the menu handlers on the headless platform, either by calling RunMenuCommand directly or
// by posting menu, key and close events that RunPass then pumps. Effects are read back from the
// fields of g and from what the platform recorded, such as prompts, message boxes and the caption.
// A dialog opens inside the command, so its answer has to be queued with Answer beforehand.
// Leaving the program shows up as a GameQuit exception, after which the files on disk can be
// checked.
const std::string WaitSetPrompt = "ウェイト設定|ウェイトの値を入力してください (0 ～ 100) |30";
const std::string ChargePrompt = "溜め数値|溜め数値を入力してください (10 ～ 30) |30";
const std::string OutOfRange = "1 ～　100 の値を入力してください";

class MenuCommandsTest : public testing::FrontendTest {
protected:
    void SetUp() override { Start(); }

    // Every item of the bar, left to right: '+' enabled, '-' disabled, '~' hidden.
    std::string BarState() const {
        std::string out;
        for (auto item : {MenuItem::NANID, MenuItem::CHTYPE, MenuItem::WAITSET, MenuItem::OPMCH, MenuItem::SCRENNOPI,
                          MenuItem::RSET, MenuItem::QUIT}) {
            out += !platform.MenuVisible_(item) ? '~' : platform.MenuEnabled_(item) ? '+' : '-';
        }
        return out;
    }
    std::string Checks(MenuItem item, int count) const {
        std::string out;
        for (int i = 0; i < count; ++i) out += platform.MenuChecked_(item, i) ? 'x' : '.';
        return out;
    }
    // Replaces the queue with this single answer, so nothing left from an earlier case can be
    // consumed; std::nullopt plays the Cancel button.
    void Answer(std::optional<std::string> answer) { platform.InputBoxAnswers = {std::move(answer)}; }
    // Takes two passes because a function key is heard while one pass pumps and acts in the next;
    // when Tap returns, its effect is there but no further pass has run.
    void Tap(int key) {
        platform.PostKeyDown(key, platform.Now);
        RunPass(g);
        platform.PostKeyUp(key, platform.Now);
        RunPass(g);
    }
};

TEST_F(MenuCommandsTest, WhatTheBarOffersOverAGamesLife) {
    // NANID CHTYPE WAITSET OPMCH SCRENNOPI RSET QUIT
    ASSERT_TRUE(RunUntilMode(mode::Title));
    // RunUntilMode can stop before the title has run a frame, and it is that first frame which
    // disables RSET, so one more pass is needed for the settled state.
    RunPass(g);
    EXPECT_EQ(BarState(), "++++" "+-+") << "title";

    platform.HeldKeys = {vk::Z};
    RunPass(g);
    platform.HeldKeys.clear();
    ASSERT_EQ(g.GameMode, mode::Play);
    EXPECT_EQ(BarState(), "---+" "+++") << "a game: only the charge amount, full screen, reset and quit";

    Tap(vk::F2);
    EXPECT_EQ(BarState(), "---+" "~~~") << "full screen during the game";
    Tap(vk::F2);
    EXPECT_EQ(BarState(), "---+" "+++") << "windowed again";

    Tap(vk::F1);
    ASSERT_EQ(g.GameMode, mode::Title);
    EXPECT_EQ(BarState(), "++++" "+++") << "back on the title: reset until the title's first frame";
    RunPass(g);
    EXPECT_EQ(BarState(), "++++" "+-+") << "after the title's first frame";

    Tap(vk::F2);
    EXPECT_EQ(BarState(), "++++" "~~~") << "full screen on the title: the settings stay";
}

TEST_F(MenuCommandsTest, DifficultyAndChargeTypeMoveTheirCheckMarks) {
    struct Case {
        const char* name;
        MenuItem item;
        int16_t live;  // Difficulty or ChargeType before
        int index;
        int16_t after;
        const char* checks;
    };
    const Case cases[] = {
        {"NORMAL to HARD", MenuItem::LVLA, 0, 1, 1, ".x."},
        {"EXPERT again", MenuItem::LVLA, 2, 2, 2, "..x"},
        {"damaged difficulty", MenuItem::LVLA, 7, 0, 0, "x.."},
        {"no such item", MenuItem::LVLA, 1, 3, 1, ".x."},
        {"wide to spread", MenuItem::CHTY, 0, 1, 1, ".x"},
        {"damaged charge type", MenuItem::CHTY, -4, 0, 0, "x."},
    };
    for (const Case& c : cases) {
        const int count = c.item == MenuItem::LVLA ? 3 : 2;
        int16_t& live = c.item == MenuItem::LVLA ? g.Difficulty : g.ChargeType;
        platform.MenuChecked.clear();
        live = c.live;
        // A damaged value such as 7 has no item to mark, so that case starts with no mark at all
        // and the handler must still end with "x..".
        if (c.live >= 0 && c.live < count) platform.SetMenuChecked(c.item, c.live, true);
        RunMenuCommand(g, c.item, c.index);
        EXPECT_EQ(live, c.after) << c.name;
        EXPECT_EQ(Checks(c.item, count), c.checks) << c.name;
        // Checks cannot see indexes outside its range. A handler that unmarked the old value 7 or
        // -4 without a range test would leave such a key in the map, even with checked false.
        for (const auto& [key, checked] : platform.MenuChecked) {
            EXPECT_TRUE(key.second >= 0 && key.second < count) << c.name << ": item " << key.second << " touched";
        }
    }
}

TEST_F(MenuCommandsTest, FrameWaitReadsTheAnswerAndAlwaysSetsTheCaption) {
    struct Case {
        std::optional<std::string> answer;
        int16_t frameWait;
        bool message;
    };
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range test applies to
    // the number before rounding, so 100.5 and -0.4 are refused although they would round to 100
    // and 0. Text without a leading number counts as 0 and is accepted, 1e400 overflows to
    // infinity and is refused, and Cancel keeps the old value without a message.
    const Case cases[] = {
        {"0", 0, false},      {"99.5", 100, false}, {"100.5", 45, true}, {"2.5", 2, false},
        {"3.5", 4, false},    {"12abc", 12, false}, {"", 0, false},      {"ab", 0, false},
        {"-0.4", 45, true},   {"1e2", 100, false},  {"1e400", 45, true}, {std::nullopt, 45, false},
    };
    for (const Case& c : cases) {
        const std::string name = c.answer ? "\"" + *c.answer + "\"" : "Cancel";
        g.FrameWait = 45;
        Answer(c.answer);
        platform.InputBoxPrompts.clear();
        platform.MessageBoxes.clear();
        RunMenuCommand(g, MenuItem::WAITSET, 0);
        EXPECT_EQ(platform.InputBoxPrompts, std::vector<std::string>{WaitSetPrompt}) << name;
        EXPECT_EQ(g.FrameWait, c.frameWait) << name;
        EXPECT_EQ(platform.MessageBoxes, c.message ? std::vector<std::string>{OutOfRange} : std::vector<std::string>{})
            << name;
        EXPECT_EQ(platform.Caption, "NOVA RAY: " + std::to_string(c.frameWait) + " fps") << name;
    }
}

TEST_F(MenuCommandsTest, ChargeAmountIsClampedSilentlyAndKeptWhenBeyondSixteenBits) {
    struct Case {
        std::optional<std::string> answer;
        int16_t chargeFrames;
    };
    // The answer is rounded, tested against 16 bits, and only then clamped to 10 to 30. 32767.5
    // rounds to 32768, which does not fit, so 17 stays; -32768.4 rounds to -32768, which fits and
    // is clamped to 10. Unreadable text counts as 0 and so also ends at 10.
    const Case cases[] = {
        {"5", 10},  {"31", 30},     {"20.5", 20},       {"letters", 10}, {"", 10},
        {"40000", 17}, {"32767.5", 17}, {"-32768.4", 10}, {std::nullopt, 17},
    };
    for (const Case& c : cases) {
        const std::string name = c.answer ? "\"" + *c.answer + "\"" : "Cancel";
        g.ChargeFrames = 17;
        Answer(c.answer);
        platform.InputBoxPrompts.clear();
        RunMenuCommand(g, MenuItem::OPMCH, 0);
        EXPECT_EQ(platform.InputBoxPrompts, std::vector<std::string>{ChargePrompt}) << name;
        EXPECT_EQ(g.ChargeFrames, c.chargeFrames) << name;
        EXPECT_TRUE(platform.MessageBoxes.empty()) << name;
    }
}

TEST(LeadingNumberTest, TakesTheNumberAnAnswerStartsWith) {
    struct Case {
        const char* text;
        double value;
    };
    // An exponent counts only when digits follow it: "5e+" is 5, while "-2.5e1x" is -25. Reading
    // stops at the first character that cannot continue the number, so "0x10" gives 0 and "1,000"
    // gives 1; with no digits at all the result is 0.
    const Case cases[] = {
        {"12abc", 12},  {"-2.5e1x", -25}, {"5e", 5},   {"5e+", 5},  {"+.5", 0.5}, {".", 0},
        {"e5", 0},      {"  42 ", 42},    {"-", 0},    {"0x10", 0}, {"1,000", 1}, {"\xef\xbc\x91", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.value) << c.text;
    EXPECT_TRUE(std::isinf(LeadingNumber("1e400")));
}

TEST_F(MenuCommandsTest, FullScreenResetAndQuitFromTheMenu) {
    RunMenuCommand(g, MenuItem::SCRENNOPI, 0);
    EXPECT_EQ(g.Options[opt::Windowed], 0);
    EXPECT_TRUE(platform.FullScreen);
    EXPECT_FALSE(platform.MenuVisible_(MenuItem::SCRENNOPI));

    g.GameMode = mode::Ending;
    g.Score = 20000;  // would earn a place, but a reset enters no name
    RunMenuCommand(g, MenuItem::RSET, 0);
    EXPECT_EQ(g.GameMode, mode::Title);
    EXPECT_FALSE(std::filesystem::exists(ScoreFile()));

    EXPECT_THROW(RunMenuCommand(g, MenuItem::QUIT, 0), GameQuit);
    EXPECT_TRUE(std::filesystem::exists(OptionFile()));
}

// One pass pumps the posted events in order, so the close has to be posted last: the exception
// ends the pass, and a change queued behind it would not be applied.
TEST_F(MenuCommandsTest, ClosingTheWindowKeepsWhatTheMenuChanged) {
    platform.PostMenu(MenuItem::LVLA, 2, platform.Now);
    platform.PostMenu(MenuItem::CHTY, 1, platform.Now);
    Answer("45");
    platform.PostMenu(MenuItem::WAITSET, 0, platform.Now);
    platform.PostClose(platform.Now);
    EXPECT_THROW(RunPass(g), GameQuit);
    EXPECT_TRUE(platform.CursorVisible);
    EXPECT_NE(std::find(platform.WindowCalls.begin(), platform.WindowCalls.end(), "display:restore"),
              platform.WindowCalls.end());
    const auto bytes = ReadBytes(OptionFile());
    ASSERT_EQ(bytes.size(), 32u);
    // Little-endian 16-bit values: difficulty 2, frame wait 45 (0x2d), charge type 1, matching the
    // three commands posted above.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6), Hex("02 00 2d 00 01 00"));
}

TEST_F(MenuCommandsTest, ClosingTheWindowDuringTheNameEntryKeepsTheScore) {
    g.FrameWait = 0;
    g.Difficulty = 0;
    g.Score = 4500;  // first place on NORMAL
    g.Stage = 2;
    // Posted before the call because RecordRankingEntry stays in the name entry until that ends;
    // the close is picked up in there and unwinds it by exception.
    platform.PostClose(platform.Now);
    EXPECT_THROW(RecordRankingEntry(g), GameQuit);
    // The score already stands in the table before a name is entered, so breaking off the entry
    // does not lose it.
    EXPECT_EQ(g.RankScore[0], 4500);
    EXPECT_TRUE(std::filesystem::exists(ScoreFile()));
    EXPECT_TRUE(std::filesystem::exists(OptionFile()));
}

TEST_F(MenuCommandsTest, NoPassRunsWhileAMenuOrDialogIsOpenAndNoneIsMadeUpAfter) {
    ASSERT_TRUE(RunUntilMode(mode::Title));
    platform.HeldKeys = {vk::Z};
    RunPass(g);
    platform.HeldKeys.clear();
    ASSERT_EQ(g.GameMode, mode::Play);
    g.FrameWait = 30;
    for (int i = 0; i < 5; ++i) RunPass(g);

    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"menu held open", [&] { platform.PostMenuHeldOpen(4000, platform.Now); }},
        {"charge dialog", [&] {
             // Virtual milliseconds the dialog stays open; set back to 0 after the pass so that
             // later dialogs take no time.
             platform.DialogMs = 4000;
             Answer("20");
             platform.PostMenu(MenuItem::OPMCH, 0, platform.Now);
         }},
    };
    for (const Case& c : cases) {
        const int16_t stageFrame = g.StageFrame;
        const int shown = platform.FramesShown;
        const uint32_t start = platform.Now;
        c.open();
        RunPass(g);  // the menu or dialog is open while this pass processes its messages
        platform.DialogMs = 0;
        EXPECT_EQ(g.StageFrame, stageFrame + 1) << c.name << ": one pass, however long it stood";
        EXPECT_EQ(platform.FramesShown, shown + 1) << c.name;
        EXPECT_GE(platform.Now - start, 4000u) << c.name;
        const uint32_t after = platform.Now;
        for (int i = 0; i < 10; ++i) RunPass(g);
        // Ten passes at a frame wait of 30 take 31 ms each, 310 in all. If the game tried to catch
        // up on the 4000 ms, the passes would follow faster and the sum would be smaller.
        EXPECT_EQ(platform.Now - after, 310u) << c.name << ": the time it stood is not made up for";
        EXPECT_EQ(g.StageFrame, stageFrame + 11) << c.name;
    }
    EXPECT_EQ(g.ChargeFrames, 20);
}

// With a frame wait of 0 the passes run back to back and never wait, yet each one reads the keys
// as they are: Z held on the title starts a game at the very next pass, and a function key acts
// in the pass after the one that heard it. (Unpaced, a game whose ship never moves is over within
// about a second of real time, so a long press can play out whole games.)
TEST_F(MenuCommandsTest, AtFrameWaitZeroEveryPassSeesTheKeysAsTheyAre) {
    ASSERT_TRUE(RunUntilMode(mode::Title));
    Answer("0");
    platform.PostMenu(MenuItem::WAITSET, 0, platform.Now);
    RunPass(g);
    ASSERT_EQ(g.FrameWait, 0);
    EXPECT_EQ(platform.Caption, "NOVA RAY: 0 fps");

    // Counted only from here, because passes before the frame wait became 0 may have waited.
    const int idles = platform.IdleCount;
    platform.HeldKeys = {vk::Z};
    RunPass(g);
    EXPECT_EQ(g.GameMode, mode::Play) << "the first pass with Z held starts the game";
    platform.HeldKeys.clear();

    platform.PostKeyDown(vk::Tab, platform.Now);
    const int16_t cursor = g.Options[opt::CursorShown];
    RunPass(g);  // the key arrives while this pass pumps
    RunPass(g);  // and acts in the next one
    EXPECT_NE(g.Options[opt::CursorShown], cursor);
    platform.PostKeyDown(vk::Esc, platform.Now);
    RunPass(g);
    EXPECT_THROW(RunPass(g), GameQuit);
    EXPECT_EQ(platform.IdleCount, idles) << "no pass waited";
}

}  // namespace
}  // namespace nova
