// The texts of the title, option, pause and ending screens, and the ending's last bonus.
#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/frontend.h"
#include "frontend/shift_jis.h"
#include "platform/font.h"
#include "render/palette.h"
#include "render/screen_texts.h"
#include "render/stamps.h"
#include "support/game_fixture.h"

namespace nova {
namespace {

// Each test sets fields of the shared game state g, asks a screen for its rows and compares them.
// No test depends on another's leftovers, but cases inside one test do share g, so a field set
// early stays set for the later checks.
class ScreenTextsTest : public testing::GameTest {
protected:
    // The ranking test relies on these startup entries: it changes a few of them and expects the
    // rest, such as NUMBER 1 with 05000, unchanged.
    void SetUp() override { InitStartupTables(g); }
    // Matches the whole text exactly. A text with a shadow is two rows of the same text, so
    // callers expect 2 for a visible text and 0 for a hidden one.
    static int Count(const TextRows& rows, const std::string& text) {
        return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const TextRow& r) { return r.Text == text; }));
    }
    static std::vector<std::string> Texts(const TextRows& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.Text);
        return out;
    }
};

TEST_F(ScreenTextsTest, TitleShowsOnlyTheSelectedChoice) {
    struct Case { int16_t cursor; const char* shown; };
    // Cursors 3 and -1 lie outside the menu and must show no choice at all. Their null text is
    // tested before a std::string is built from it, which would be undefined for a null pointer.
    for (const Case c : {Case{0, "[START]"}, {1, "[OPTION]"}, {2, "[END]"}, {3, nullptr}, {-1, nullptr}}) {
        g.MenuCursor = c.cursor;
        const TextRows rows = TitleTextRows(g);
        for (const char* choice : {"[START]", "[OPTION]", "[END]"})
            EXPECT_EQ(Count(rows, choice), c.shown && std::string(c.shown) == choice ? 2 : 0) << c.cursor << choice;
    }
    g.MenuCursor = 1;
    const TextRows rows = TitleTextRows(g);
    // The choice is found by counting from the end, since the footer is the last row. A row holds
    // text, size, colour, x and y, so this shadow lies 3 pixels right of and below its top copy,
    // while the logo's lies 6.
    EXPECT_EQ(rows[rows.size() - 3], (TextRow{"[OPTION]", 30, 8, 173, 353}));  // shadow first
    EXPECT_EQ(rows[rows.size() - 2], (TextRow{"[OPTION]", 30, 15, 170, 350}));
    EXPECT_EQ(rows.back(), (TextRow{"NOVA RAY PROJECT", 20, 15, 130, 400}));
    EXPECT_EQ(rows[0], (TextRow{"NOVA RAY", 70, 8, 66, 116}));
    EXPECT_EQ(rows[2], (TextRow{"NOVA RAY", 70, 15, 60, 110}));
}

TEST_F(ScreenTextsTest, TitleRankingShowsThePlayedDifficultyWithItsStageForms) {
    // Each difficulty owns five neighbouring ranking entries, so difficulty 1 shows entries 5 to
    // 9. Entry 6 is therefore its second place, and entry 7 with score 25 its third, shown as
    // 00025.
    g.Difficulty = 1;
    // Stage 6 is shown as ALL; lower stages are shown as ST and the number.
    g.RankStage[5] = 6;
    g.RankStage[6] = 3;
    g.RankScore[7] = 25;
    g.RankName[6] = Utf8ToCp932("ＡＢ＼～");
    // 0x81 opens a two-byte character, but 0x20 cannot be its second byte. The expected "? Z"
    // replaces only the lead byte and keeps the space and the Z.
    g.RankName[8] = std::string("\x81\x20Z", 3);  // not Shift-JIS: shown safely
    const TextRows rows = TitleTextRows(g);
    // Within a place the order is rank, score, name, stage, although the stage is placed left of
    // the name. Comparing the whole list pins this order too.
    const TextRows expected = {
        {"HARD", 20, 14, 250, 200},
        {"RANKING", 20, 15, 150, 200},
        {" 1ST", 20, 11, 80, 230}, {"05000", 20, 11, 140, 230}, {"NUMBER 1", 20, 11, 280, 230}, {"ALL", 20, 11, 210, 230},
        {" 2ND", 20, 15, 80, 250}, {"04500", 20, 15, 140, 250}, {"ＡＢ＼～", 20, 15, 280, 250}, {"ST  3", 20, 15, 210, 250},
        {" 3RD", 20, 15, 80, 270}, {"00025", 20, 15, 140, 270}, {"NUMBER 3", 20, 15, 280, 270}, {"ST  3", 20, 15, 210, 270},
        {" 4TH", 20, 15, 80, 290}, {"03500", 20, 15, 140, 290}, {"? Z", 20, 15, 280, 290}, {"ST  2", 20, 15, 210, 290},
        {" 5TH", 20, 15, 80, 310}, {"03000", 20, 15, 140, 310}, {"NUMBER 5", 20, 15, 280, 310}, {"ST  1", 20, 15, 210, 310},
    };
    // Stops the test here if there are too few rows, because the range built next would otherwise
    // run past the end. The three rows skipped come before the ranking.
    ASSERT_GE(rows.size(), 3 + expected.size());
    EXPECT_EQ(TextRows(rows.begin() + 3, rows.begin() + 3 + static_cast<long>(expected.size())), expected);
    // The name shown follows a changed entry at once.
    g.RankName[5] = "NEW";
    // Index 7 is the first place's name: three rows before the ranking, two headings, then the
    // rank and the score.
    EXPECT_EQ(TitleTextRows(g)[7].Text, "NEW");
}

TEST_F(ScreenTextsTest, OptionScreenValuesAndLevelWord) {
    g.FrameWait = 30;
    g.Options[opt::ShotButton] = 1;
    g.Options[opt::PauseButton] = 12;
    struct Case { int16_t difficulty; const char* word; };
    // Difficulty 7 has no word of its own and must fall back to NORMAL.
    for (const Case c : {Case{0, "NORMAL"}, {1, "HARD"}, {2, "EXPERT"}, {7, "NORMAL"}}) {
        g.Difficulty = c.difficulty;
        const TextRows rows = OptionTextRows(g);
        ASSERT_EQ(rows.size(), 20u);
        EXPECT_EQ(rows[12], (TextRow{c.word, 30, 8, 253, 253})) << c.difficulty;
        EXPECT_EQ(rows[13], (TextRow{c.word, 30, 15, 250, 250})) << c.difficulty;
    }
    const TextRows rows = OptionTextRows(g);
    EXPECT_EQ(rows[4], (TextRow{"SHOT", 30, 3, 50, 353}));  // only lower, not to the right
    EXPECT_EQ(rows[1], (TextRow{"EXIT", 30, 4, 53, 203}));
    // The wait is padded to three characters, so 30 gets a leading space. Button numbers are not
    // padded: two spaces stand before both 1 and 12.
    EXPECT_EQ(rows[14], (TextRow{" 30", 30, 8, 253, 303}));
    EXPECT_EQ(rows[17], (TextRow{"BUTTON  1", 30, 15, 250, 350}));
    EXPECT_EQ(rows[19], (TextRow{"BUTTON  12", 30, 15, 250, 400}));
}

TEST_F(ScreenTextsTest, PauseScreen) {
    EXPECT_EQ(PauseTextRows(), (TextRows{{"PAUSE", 50, 8, 155, 255}, {"PAUSE", 50, 15, 150, 250},
                                         {"[F1] PRESS TO TITLE", 20, 4, 122, 322},
                                         {"[F1] PRESS TO TITLE", 20, 12, 120, 320}}));
}

TEST_F(ScreenTextsTest, EndingTimeline) {
    g.Timers[tmr::LastBonus] = 1500;
    // Keeps the ship on the screen, since a negative PlayerY brings up THE END at any frame and
    // would add rows to the cases below.
    g.PlayerY = 400;
    const std::string bonus = "LAST BONUS  1500";
    struct Case { int16_t frame; std::vector<std::string> texts; };
    const std::vector<std::string> staff = {"NOVA RAY STAFF", "NOVA RAY STAFF"};
    // Neighbouring frames pin the switches: -100 and -99 start the congratulation, -50 and -49 the
    // bonus, 149 and 150 clear both, 160 and 161 start the staff heading, 599 and 600 end the
    // credits. A credit block lists all its shadows before its top copies, so PROGRAM and its name
    // alternate.
    const Case cases[] = {
        {-100, {}},
        {-99, {"CONGRATULATION !", "CONGRATULATION !"}},
        {-50, {"CONGRATULATION !", "CONGRATULATION !"}},
        {-49, {"CONGRATULATION !", "CONGRATULATION !", bonus, bonus}},
        {149, {"CONGRATULATION !", "CONGRATULATION !", bonus, bonus}},
        {150, {}},
        {160, {}},
        {161, staff},
        {201, {"NOVA RAY STAFF", "NOVA RAY STAFF", "PROGRAM", "NOVA RAY TEAM", "PROGRAM", "NOVA RAY TEAM"}},
        {599, {"THANK YOU FOR PLAYING", "THANK YOU FOR PLAYING", "PRESENTED BY NOVA RAY PROJECT",
               "PRESENTED BY NOVA RAY PROJECT", "NOVA RAY STAFF", "NOVA RAY STAFF", "PROGRAM", "NOVA RAY TEAM",
               "PROGRAM", "NOVA RAY TEAM", "ADVISER", "NOVA RAY TEAM", "ADVISER", "NOVA RAY TEAM", "SOUND",
               "EFFECTS TEAM", "SYNTH TEAM", "MIXING TEAM", "SOUND", "EFFECTS TEAM", "SYNTH TEAM", "MIXING TEAM"}},
        {600, {}},
    };
    for (const auto& c : cases) {
        g.StageFrame = c.frame;
        EXPECT_EQ(Texts(EndingTextRows(g)), c.texts) << c.frame;
    }
    // At this frame the thanks are already up but the line that follows them is not, so the two
    // must appear separately.
    g.StageFrame = 321;
    EXPECT_EQ(Count(EndingTextRows(g), "THANK YOU FOR PLAYING"), 2);
    EXPECT_EQ(Count(EndingTextRows(g), "PRESENTED BY NOVA RAY PROJECT"), 0);

    // THE END only once the ship is above the top edge, whatever the frame.
    g.Score = 12345;
    for (int16_t n : {int16_t{650}, int16_t{1000}, int16_t{-150}}) {
        g.StageFrame = n;
        g.PlayerY = 0;
        EXPECT_EQ(Count(EndingTextRows(g), "THE END"), 0) << n;
        // Half a pixel is enough to count as above the edge, while exactly 0 is not. Cutting the
        // position to a whole number first would turn -0.5 into 0 and lose the text.
        g.PlayerY = -0.5;
        const TextRows rows = EndingTextRows(g);
        EXPECT_EQ(Count(rows, "THE END"), 2) << n;
        EXPECT_EQ(rows.back(), (TextRow{"FINAL SCORE  12345", 25, 15, 120, 300})) << n;
    }
}

TEST_F(ScreenTextsTest, LastBonusIsAddedOnceWithTheCapsAndNoOverflow) {
    struct Case { int16_t lives, score; int expectedBonus, expectedScore; };
    // The bonus is 500 for each life plus 500, at most 10000, and the score stops at 30000. So 2
    // lives give 1500, 18 give 9500 and 19 reach the cap; 29000 + 4000 is cut to 30000. The 32767
    // cases exceed 16 bits if summed there, and a score already above the cap comes down to it.
    for (const Case c : {Case{2, 1000, 1500, 2500}, {0, 0, 500, 500}, {19, 100, 10000, 10100},
                         {18, 100, 9500, 9600}, {7, 29000, 4000, 30000}, {32767, 30000, 10000, 30000},
                         {32767, 32767, 10000, 30000}}) {
        g.Lives = c.lives;
        g.Score = c.score;
        g.Timers[tmr::LastBonus] = 0;
        g.GameMode = mode::Ending;
        // Plays every frame through the start of the bonus text at -49. Adding twice would turn
        // the case of 0 lives and 0 points into 1000 instead of 500; cases that end at 30000 could
        // not reveal it.
        for (int n = -200; n <= 0; ++n) {
            g.StageFrame = static_cast<int16_t>(n);
            DrawEndingTexts(g);
        }
        EXPECT_EQ(g.Timers[tmr::LastBonus], c.expectedBonus) << c.lives;
        EXPECT_EQ(g.Score, c.expectedScore) << c.lives << " " << c.score;
    }
}

TEST_F(ScreenTextsTest, TitleTextsLandInTheirColoursOnDisplay) {
    if (!platform.Font().Available()) GTEST_SKIP() << "no font to draw with";
    g.MenuCursor = 0;
    ClearImage(g.DISPLAY);
    DrawTitleTexts(g);
    // Counts pixels of exactly this colour; the right and bottom bounds are excluded.
    auto count = [this](int x0, int y0, int x1, int y1, uint32_t rgb) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += g.DISPLAY.At(x, y) == rgb;
        return n;
    };
    // These are low minimums, not exact counts, because the amount of ink depends on the font.
    EXPECT_GT(count(60, 110, 440, 190, PaletteColour(15)), 500);  // the logo's white top copy
    EXPECT_GT(count(60, 110, 440, 200, PaletteColour(8)), 50);    // its grey shadow peeks out
    EXPECT_GT(count(80, 230, 460, 250, PaletteColour(11)), 50);   // the best row in light cyan
    EXPECT_EQ(count(80, 250, 460, 330, PaletteColour(11)), 0);    // the others are white
    EXPECT_GT(count(175, 350, 320, 385, PaletteColour(14)), 50);  // [START] in yellow
    EXPECT_GT(count(175, 353, 320, 388, PaletteColour(6)), 10);   // over its olive shadow
    EXPECT_EQ(count(0, 0, 480, 100, PaletteColour(15)), 0);       // nothing above the logo
}

// Every text of every screen, holding the widest value it can show, keeps its ink on the 480 x 480
// surface. The texts of the play HUD and the name entry are listed here as those screens place them.
TEST_F(ScreenTextsTest, EveryTextFitsOnTheSurfaceAtItsWidestValue) {
    FontRasterizer& font = platform.Font();
    if (!font.Available()) GTEST_SKIP() << "no font to draw with";
    struct Placed {
        std::string Screen;
        TextRow Row;
        bool Italic;
    };
    std::vector<Placed> texts;
    // Rows are slanted unless the caller says otherwise; only the single characters of the name
    // entry are passed as upright.
    auto add = [&](const std::string& screen, const TextRows& rows, bool italic = true) {
        for (const TextRow& r : rows) texts.push_back({screen, r, italic});
    };

    // The widest name the grid can spell: seven of its widest character.
    std::string widestChar;
    // Starts below any real width so that the first character is always taken.
    int widestCharWidth = -1;
    for (const std::string& row : g.NameGrid) {
        for (std::size_t i = 0; i < row.size();) {
            // Grid rows are UTF-8: bytes of the form 10xxxxxx continue a character, so a
            // full-width letter is measured as one piece of three bytes, not three broken ones.
            std::size_t len = 1;
            while (i + len < row.size() && (static_cast<unsigned char>(row[i + len]) & 0xC0) == 0x80) ++len;
            const std::string c = row.substr(i, len);
            const int w = font.Render(c, 20, true).Width;
            if (w > widestCharWidth) widestCharWidth = w, widestChar = c;
            i += len;
        }
    }
    std::string widestName;
    for (int i = 0; i < 7; ++i) widestName += widestChar;

    for (int16_t d = 0; d <= 2; ++d) {
        g.Difficulty = d;
        for (int e = 0; e < 15; ++e) {
            g.RankScore[e] = 30000;
            g.RankName[e] = Utf8ToCp932(widestName);
            // Alternates the two stage forms, so each difficulty's five rows hold both ST  5 and
            // ALL.
            g.RankStage[e] = static_cast<int16_t>(e % 2 == 0 ? 5 : 6);
        }
        for (int16_t cursor = 0; cursor <= 2; ++cursor) {
            g.MenuCursor = cursor;
            add("title", TitleTextRows(g));
        }
        g.FrameWait = 100;
        g.Options[opt::ShotButton] = 12;
        g.Options[opt::PauseButton] = 12;
        add("option", OptionTextRows(g));
    }
    add("pause", PauseTextRows());
    g.Timers[tmr::LastBonus] = 10000;
    g.Score = 30000;
    // A ship above the top edge adds THE END and the final score to each of the frames below.
    g.PlayerY = -50;
    for (int16_t n : {int16_t{0}, int16_t{300}, int16_t{400}, int16_t{599}}) {
        g.StageFrame = n;
        add("ending", EndingTextRows(g));
    }
    for (const std::string& name : g.DifficultyNames) add("play", {{name, 15, 12, 400, 460}});
    add("play", {{"STAGE  5", 20, 15, 10, 0}, {"SCORE 30000", 20, 15, 170, 0}, {"LEFT 88", 20, 15, 370, 0},
                 {"SHOT", 20, 15, 105, 460}, {"STAGE  5", 50, 8, 123, 203}, {"GAME OVER", 50, 15, 100, 200}});
    add("name entry", {{"EXPERT RANKING", 40, 8, 55, 35}, {"NORMAL RANKING", 40, 8, 55, 35}, {" 5", 80, 4, 185, 95},
                       {"ENTER YOUR NAME", 30, 3, 93, 193}});
    // The last places a character can take: 405, 440 in the grid, and 330 for the seventh letter
    // of the name, whose index is 6.
    add("name entry", {{widestChar, 20, 15, 30 * 13 + 15, 25 * 4 + 340}, {widestChar, 30, 15, 35 * 6 + 120, 250}},
        false);

    for (const Placed& t : texts) {
        // Measures the ink runs rather than the picture's width, so blank space after the last
        // letter does not count. The ends are exclusive: a run at 10 of length 5 gives 15, and a
        // sum of exactly 480 still fits.
        const TextCoverage& ink = font.Render(t.Row.Text, t.Row.Size, t.Italic);
        int right = 0, bottom = 0;
        for (const CoverageRun& run : ink.Runs) {
            right = std::max(right, run.X + run.Length);
            bottom = std::max(bottom, run.Y + 1);
        }
        EXPECT_LE(t.Row.X + right, SurfaceSize) << t.Screen << ": \"" << t.Row.Text << "\" size " << t.Row.Size;
        EXPECT_LE(t.Row.Y + bottom, SurfaceSize) << t.Screen << ": \"" << t.Row.Text << "\" size " << t.Row.Size;
    }
}

// The groups of ink of a rendered text (pixels at least a quarter covered, joined also diagonally).
int InkGroups(const TextCoverage& text) {
    constexpr uint8_t Ink = 64;
    const int w = text.Width, h = text.Height;
    std::vector<uint8_t> seen(static_cast<std::size_t>(w) * h, 0);
    int groups = 0;
    std::vector<int> stack;
    // Each ink pixel not yet seen starts a new group, and the fill below marks everything joined
    // to it. An empty picture gives 0 groups.
    for (int start = 0; start < w * h; ++start) {
        if (text.Alpha[static_cast<std::size_t>(start)] < Ink || seen[static_cast<std::size_t>(start)]) continue;
        ++groups;
        stack = {start};
        seen[static_cast<std::size_t>(start)] = 1;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = i % w + dx, y = i / w + dy;
                    // For a negative x or y this index is meaningless, but the bounds are tested
                    // first in the condition below, so it is never used to read.
                    const auto j = static_cast<std::size_t>(y) * w + x;
                    if (x < 0 || y < 0 || x >= w || y >= h || seen[j] || text.Alpha[j] < Ink) continue;
                    // Marked when pushed, not when popped, so a pixel with several ink neighbours
                    // goes on the stack only once.
                    seen[j] = 1;
                    stack.push_back(static_cast<int>(j));
                }
        }
    }
    return groups;
}

// At 1x every letter of every text stands on its own: a text has exactly as many groups of ink as
// its characters drawn one by one have together, so no two of them are joined by a column of ink
// (as the arms of E, F and T in "LEFT" were, R and E in "SCORE", 1 and 4 in "00140").
TEST_F(ScreenTextsTest, NoTwoLettersOfAnyTextTouch) {
    FontRasterizer& font = platform.Font();
    if (!font.Available()) GTEST_SKIP() << "no font to draw with";
    struct Shown {
        std::string Text;
        int Size;
        bool Italic;
    };
    std::vector<Shown> texts;
    const auto add = [&](const TextRows& rows) {
        for (const TextRow& r : rows) texts.push_back({r.Text, r.Size, true});
    };
    // One choice is visible at a time, so every cursor position is needed to check all three of
    // them.
    for (int16_t d = 0; d <= 2; ++d) {
        g.Difficulty = d;
        g.RankName[d * 5] = Utf8ToCp932("ＡＢＣＤＥＦＧ");
        g.RankName[d * 5 + 1] = Utf8ToCp932("ＷＭ＠＄％＆Ｑ");
        for (int16_t cursor = 0; cursor <= 2; ++cursor) {
            g.MenuCursor = cursor;
            add(TitleTextRows(g));
        }
        add(OptionTextRows(g));
        texts.push_back({g.DifficultyNames[static_cast<std::size_t>(d)], 15, true});
    }
    g.FrameWait = 100;
    g.Options[opt::ShotButton] = 12;
    add(OptionTextRows(g));
    add(PauseTextRows());
    g.Timers[tmr::LastBonus] = 10000;
    g.Score = 30000;
    g.PlayerY = -50;
    for (int16_t n : {int16_t{0}, int16_t{300}, int16_t{400}, int16_t{599}}) {
        g.StageFrame = n;
        add(EndingTextRows(g));
    }
    // 12345 and 67890 together bring in all ten digits.
    for (const char* hud : {"STAGE  1", "STAGE  5", "SCORE 00140", "SCORE 30000", "SCORE 12345", "SCORE 67890", "LEFT 03",
                            "LEFT 88", "LEFT 47", "SHOT"})
        texts.push_back({hud, 20, true});
    for (const char* big : {"STAGE  1", "STAGE  4", "GAME OVER"}) texts.push_back({big, 50, true});
    for (const char* entry : {"EXPERT RANKING", "NORMAL RANKING", " 5"}) texts.push_back({entry, 40, true});
    texts.push_back({"ENTER YOUR NAME", 30, true});

    for (const Shown& t : texts) {
        int alone = 0;
        for (std::size_t i = 0; i < t.Text.size();) {
            std::size_t len = 1;
            while (i + len < t.Text.size() && (static_cast<unsigned char>(t.Text[i + len]) & 0xC0) == 0x80) ++len;
            // Drawn at the same size and slant as the whole text. Characters of several parts,
            // such as "!", count the same on both sides and spaces add nothing, so LEFT gives 4
            // alone and 3 if two letters touch.
            alone += InkGroups(font.Render(t.Text.substr(i, len), t.Size, t.Italic));
            i += len;
        }
        EXPECT_EQ(InkGroups(font.Render(t.Text, t.Size, t.Italic)), alone)
            << "\"" << t.Text << "\" at " << t.Size << " px: letters run into each other";
    }
}

}  // namespace
}  // namespace nova
