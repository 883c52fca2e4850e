// The name entry: the grid cursor, the slots, the commands, its screen, and leaving mid-way.
#include <gtest/gtest.h>

#include "frontend/frontend.h"
#include "frontend/shift_jis.h"
#include "frontend_fixture.h"
#include "render/palette.h"

namespace nova {
namespace {

using testing::Chars;
using testing::Hex;

const std::string Blank = "\u3000";

class NameEntryTest : public testing::FrontendTest {
protected:
    testing::KeyScript keys;
    void SetUp() override {
        Start();
        g.FrameWait = 0;  // one pump per pass
        g.Difficulty = 0;
        g.Score = 4500;   // NORMAL place 0
        g.Stage = 2;
        g.GameMode = mode::Play;
        keys.Attach(platform);
    }
    std::string Name(int entry) { return Cp932ToUtf8(g.RankName[entry]); }
};

TEST_F(NameEntryTest, CursorStopsAtTheGridEdgesButEveryMoveSounds) {
    keys.Press(vk::Up);     // row 0: stays, still sounds
    keys.Press(vk::Left);   // column 1: stays
    keys.Press(vk::Z);      // "Ａ"
    keys.Press(vk::Right, 20);
    keys.Press(vk::Z);      // column 13: "Ｍ"
    keys.Press(vk::Down, 10);
    keys.Press(vk::Z);      // row 4, column 13: "終"
    platform.SoundsPlayed.clear();
    RecordRankingEntry(g);
    EXPECT_EQ(Name(0), "ＡＭ" + Blank + Blank + Blank + Blank + Blank);
    std::vector<int> expected = {8, 9, 9, 10};
    expected.insert(expected.end(), 20, 9);
    expected.push_back(10);
    expected.insert(expected.end(), 10, 9);
    expected.push_back(10);
    EXPECT_EQ(platform.SoundNumbers(), expected);
}

TEST_F(NameEntryTest, BlankCellsArrowsAndTheLastSlot) {
    keys.Press(vk::Z);          // slot 0 "Ａ"
    keys.Press(vk::Z);          // slot 1 "Ａ"
    keys.MoveTo(1, 0, 11, 4);   // "←"
    keys.Press(vk::Z, 3);       // back to slot 1, 0, and 0 stays
    keys.MoveTo(11, 4, 11, 2);  // a blank cell
    keys.Press(vk::Z);          // slot 0 becomes U+3000
    keys.MoveTo(11, 2, 12, 4);  // "→"
    keys.Press(vk::Z, 6);       // slot 1 .. 6, and 6 stays
    keys.MoveTo(12, 4, 2, 0);
    keys.Press(vk::Z);          // slot 6 "Ｂ"
    keys.Press(vk::Right);
    keys.Press(vk::Z);          // slot 6 again: "Ｃ" replaces it
    keys.MoveTo(3, 0, 13, 4);
    keys.Press(vk::Z);          // "終"
    RecordRankingEntry(g);
    EXPECT_EQ(Name(0), Blank + "Ａ" + Blank + Blank + Blank + Blank + "Ｃ");
    EXPECT_EQ(g.RankName[0], Chars(Hex("81 40 82 60 81 40 81 40 81 40 81 40 82 62")));
    EXPECT_EQ(g.MenuCursor, 0);
    EXPECT_EQ(g.ChargeCount, 0);
    EXPECT_EQ(g.KeyPrev[btn::Shot], 1);
    EXPECT_EQ(ReadBytes(ScoreFile()).size(), 222u);
}

TEST_F(NameEntryTest, FinishingAtOnceStoresSevenIdeographicSpaces) {
    keys.MoveTo(1, 0, 13, 4);
    keys.Press(vk::Z);
    RecordRankingEntry(g);
    EXPECT_EQ(g.RankName[0], Chars(Hex("81 40 81 40 81 40 81 40 81 40 81 40 81 40")));
    EXPECT_EQ(g.GameMode, mode::Play);  // the caller returns to the title
}

TEST_F(NameEntryTest, EachPassShowsTheStillBackgroundWithSlotsUnderlinesAndGridCursor) {
    platform.CaptureFrames = true;
    keys.Press(vk::Z);  // "Ａ" into slot 0: the next pictures underline slot 1
    keys.Press(vk::Down);
    keys.MoveTo(1, 1, 13, 4);
    keys.Press(vk::Z);
    RecordRankingEntry(g);
    ASSERT_GE(platform.Frames.size(), 6u);
    const uint32_t cyan = PaletteColour(11), red = PaletteColour(12);

    // The fourth picture, a pass after the Down press: slot 1 is current, the cursor on row 1.
    const Image& f = platform.Frames[3];
    for (int i = 0; i < 7; ++i) {
        for (int x : {35 * i + 120, 35 * i + 145}) {
            for (int y : {285, 287}) EXPECT_EQ(f.At(x, y), i == 1 ? red : cyan) << i << " " << x << "," << y;
        }
        EXPECT_NE(f.At(35 * i + 146, 286), i == 1 ? red : cyan) << i;  // the bar ends at +25
    }
    // The grid cursor's outline on row 1, column 1; nothing of it left on row 0.
    const int c = 1, r = 1;
    EXPECT_EQ(f.At(30 * c + 13, 25 * r + 340), red);
    EXPECT_EQ(f.At(30 * c + 35, 25 * r + 362), red);
    EXPECT_EQ(f.At(30 * c + 24, 25 * r + 340), red);
    EXPECT_NE(f.At(30 * c + 13, 25 * 0 + 340), red);

    // The entered "Ａ" shows in slot 0 in white, the heading and prompt stand on the background.
    auto hasColour = [](const Image& img, int x0, int y0, int x1, int y1, uint32_t rgb) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (img.At(x, y) == rgb) return true;
        return false;
    };
    if (platform.Font().Available()) {
        EXPECT_TRUE(hasColour(f, 120, 250, 150, 282, PaletteColour(15)));   // slot 0
        EXPECT_FALSE(hasColour(f, 155, 250, 185, 282, PaletteColour(15)));  // slot 1 is blank
        EXPECT_TRUE(hasColour(f, 50, 30, 400, 75, PaletteColour(15)));      // heading
        EXPECT_TRUE(hasColour(f, 90, 190, 400, 225, PaletteColour(11)));    // prompt
        EXPECT_TRUE(hasColour(f, 45, 340, 65, 360, PaletteColour(15)));     // "Ａ" of the grid
    }
    // The stars stand still: the background outside the changing parts never changes.
    const Image& first = platform.Frames.front();
    const Image& last = platform.Frames.back();
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 480; ++x) ASSERT_EQ(first.At(x, y), last.At(x, y)) << x << "," << y;
}

TEST_F(NameEntryTest, EscKeepsTheNewEntryAndWritesTheRankingBeforeQuitting) {
    platform.PostKeyDown(vk::Esc, 0);  // handled at the first pump, acted on at the end of the next pass
    EXPECT_THROW(RecordRankingEntry(g), GameQuit);
    EXPECT_EQ(g.FunctionCommand(), cmd::None);
    EXPECT_EQ(g.RankScore[0], 4500);
    EXPECT_EQ(g.RankName[0], Chars(Hex("81 40 81 40 81 40 81 40 81 40 81 40 81 40")));
    EXPECT_EQ(g.RankName[1], "NUMBER 1");  // moved down as for a finished entry
    const auto bytes = ReadBytes(ScoreFile());
    EXPECT_EQ(bytes.size(), 222u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), Hex("94 11 0e 00"));
    EXPECT_TRUE(std::filesystem::exists(OptionFile()));  // the quit itself goes on as usual
}

TEST_F(NameEntryTest, EscAfterTwoCharactersStoresExactlyThoseTwo) {
    keys.Press(vk::Z);
    keys.Press(vk::Right);
    keys.Press(vk::Z);
    // Esc lands once the script is through: the entry holds "ＡＢ" and five blanks.
    keys.Steps.push_back({});
    platform.OnPump = [this, inner = platform.OnPump] {
        inner();
        if (keys.Steps.empty()) g.FunctionCommand() = cmd::Quit;
    };
    EXPECT_THROW(RecordRankingEntry(g), GameQuit);
    EXPECT_EQ(Name(0), "ＡＢ" + Blank + Blank + Blank + Blank + Blank);
    const auto bytes = ReadBytes(ScoreFile());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20),
              Hex("94 11 0e 00 82 60 82 61 81 40 81 40 81 40 81 40 81 40 02 00"));
}

TEST_F(NameEntryTest, QuitFromTheMenuAlsoKeepsTheEntry) {
    keys.Press(vk::Z);
    keys.Steps.push_back({});
    platform.PostMenu(MenuItem::QUIT, 0, 0);
    EXPECT_THROW(RecordRankingEntry(g), GameQuit);
    EXPECT_TRUE(std::filesystem::exists(ScoreFile()));
    EXPECT_EQ(g.RankScore[0], 4500);
}

TEST_F(NameEntryTest, ResetFromTheMenuLetsTheEntryFinish) {
    keys.Press(vk::Z);
    keys.Press(vk::Z);  // "ＡＡ"; the reset lands right after the second one
    bool reset = false;
    platform.OnPump = [this, &reset, inner = platform.OnPump] {
        inner();
        if (!reset && g.NameChars[1] == "Ａ") {
            reset = true;
            platform.PostMenu(MenuItem::RSET, 0, platform.Now);
        }
    };
    // The reset put the grid cursor on the bottom row and the slot back to 0.
    keys.MoveTo(1, 4, 2, 0);
    keys.Press(vk::Z);  // "Ｂ" into slot 0
    keys.MoveTo(2, 0, 13, 4);
    keys.Press(vk::Z);
    RecordRankingEntry(g);
    EXPECT_TRUE(reset);
    EXPECT_EQ(g.GameMode, mode::Title);
    EXPECT_EQ(Name(0), "ＢＡ" + Blank + Blank + Blank + Blank + Blank);
    EXPECT_TRUE(std::filesystem::exists(ScoreFile()));
}

}  // namespace
}  // namespace nova
