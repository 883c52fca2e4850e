// The title, option, pause and ending screens: their texts as data tables, one row per text.
#include "render/screen_texts.h"

#include <array>
#include <cstdint>

#include "game/game.h"
#include "render/text.h"

namespace nova {

namespace {

constexpr const char* MakerLine = "NOVA RAY PROJECT";              // title
constexpr const char* EndingMakerLine = "PRESENTED BY NOVA RAY PROJECT";
// The staff roll credits the project's own teams; each fits the 230 pixels right of x = 250.
constexpr const char* ProgramCredit = "NOVA RAY TEAM";
constexpr const char* AdviserCredit = "NOVA RAY TEAM";
constexpr std::array<const char*, 3> SoundCredits = {"EFFECTS TEAM", "SYNTH TEAM", "MIXING TEAM"};

// A table entry keeps a plain pointer to its text, so the tables can be constexpr; Row copies it
// into a TextRow, whose std::string can also hold texts built at run time.
struct FixedText {
    const char* Text;
    int Size, Colour, X, Y;
};

TextRow Row(const FixedText& t) { return {t.Text, t.Size, t.Colour, t.X, t.Y}; }

// Takes a pointer range so that AppendGroup can stop after the used entries of a group; the
// overload below passes whole tables through here.
void Append(TextRows& rows, const FixedText* begin, const FixedText* end) {
    for (const FixedText* t = begin; t != end; ++t) rows.push_back(Row(*t));
}
template <std::size_t N>
void Append(TextRows& rows, const std::array<FixedText, N>& table) {
    Append(rows, table.data(), table.data() + N);
}

// The list is handed over in row order, so a row pushed later lies over the earlier ones. This is
// why each shadow precedes its text.
void DrawRows(Game& g, const TextRows& rows) {
    std::vector<TextDraw> texts;
    texts.reserve(rows.size());
    for (const TextRow& r : rows) texts.push_back({r.Text, r.Size, r.Colour, r.X, r.Y, 1});
    DrawTextGroup(g, g.DISPLAY, texts);
}

// --- title ---
constexpr std::array<FixedText, 3> TitleLogo = {{
    {"NOVA RAY", 70, 8, 66, 116},
    {"NOVA RAY", 70, 7, 63, 113},
    {"NOVA RAY", 70, 15, 60, 110},
}};
constexpr std::array<FixedText, 2> TitleVersion = {{
    {"Ver1.1", 20, 8, 332, 182},
    {"Ver1.1", 20, 15, 330, 180},
}};
// The selected choice, shadow first; only the one MenuCursor names is drawn.
constexpr std::array<std::array<FixedText, 2>, 3> TitleChoices = {{
    {{{"[START]", 30, 6, 178, 353}, {"[START]", 30, 14, 175, 350}}},
    {{{"[OPTION]", 30, 8, 173, 353}, {"[OPTION]", 30, 15, 170, 350}}},
    {{{"[END]", 30, 4, 193, 353}, {"[END]", 30, 12, 190, 350}}},
}};
constexpr int RankingRows = 5, RankingTop = 230, RankingStep = 20;  // pixels
constexpr int16_t StageCompleted = 6;

// --- option screen ---
constexpr std::array<FixedText, 12> OptionLabels = {{
    {"OPTION", 50, 8, 155, 105},
    {"EXIT", 30, 4, 53, 203},
    {"LEVEL", 30, 6, 53, 253},
    {"SPEED", 30, 6, 53, 303},
    {"SHOT", 30, 3, 50, 353},  // the shadows of SHOT and PAUSE lie only lower
    {"PAUSE", 30, 3, 50, 403},
    {"OPTION", 50, 15, 150, 100},
    {"EXIT", 30, 12, 50, 200},
    {"LEVEL", 30, 14, 50, 250},
    {"SPEED", 30, 14, 50, 300},
    {"SHOT", 30, 11, 50, 350},
    {"PAUSE", 30, 11, 50, 400},
}};

// --- pause ---
constexpr std::array<FixedText, 4> PauseTexts = {{
    {"PAUSE", 50, 8, 155, 255},
    {"PAUSE", 50, 15, 150, 250},
    {"[F1] PRESS TO TITLE", 20, 4, 122, 322},
    {"[F1] PRESS TO TITLE", 20, 12, 120, 320},
}};

// --- ending: each group shows while After < StageFrame < Before ---
struct TimedGroup {
    // Both bounds are exclusive: {-100, 150} shows from frame -99 to frame 149.
    int16_t After, Before;
    std::array<FixedText, 10> Texts;  // the first Count are used
    // Must match the entries written in Texts. The slots after them have a null Text, and building
    // a std::string from null is undefined.
    int Count;
};
constexpr int16_t BonusFrame = -50;  // the one frame in which the last bonus is added
constexpr TimedGroup Congratulation = {-100, 150, {{{"CONGRATULATION !", 45, 3, 28, 103},
                                                     {"CONGRATULATION !", 45, 11, 25, 100}}}, 2};
// Since the bound is exclusive, the bonus line first shows at frame -49, one frame after
// BonusFrame, when the timer it prints has already been set.
constexpr int16_t BonusAfter = -50, BonusBefore = 150;
// The staff groups start 40 frames apart, from frame 161 to 281, followed by the thanks at 321 and
// the maker line at 361. All end after frame 599, so they build up on the screen and leave
// together.
constexpr std::array<TimedGroup, 6> EndingGroups = {{
    {320, 600, {{{"THANK YOU FOR PLAYING", 30, 6, 53, 303}, {"THANK YOU FOR PLAYING", 30, 14, 50, 300}}}, 2},
    {360, 600, {{{EndingMakerLine, 20, 8, 52, 352}, {EndingMakerLine, 20, 15, 50, 350}}}, 2},
    {160, 600, {{{"NOVA RAY STAFF", 45, 7, 54, 34}, {"NOVA RAY STAFF", 45, 15, 50, 30}}}, 2},
    {200, 600, {{{"PROGRAM", 25, 3, 83, 103}, {ProgramCredit, 25, 7, 253, 103},
                 {"PROGRAM", 25, 11, 80, 100}, {ProgramCredit, 25, 15, 250, 100}}}, 4},
    {240, 600, {{{"ADVISER", 25, 3, 83, 143}, {AdviserCredit, 25, 8, 253, 143},
                 {"ADVISER", 25, 11, 80, 140}, {AdviserCredit, 25, 15, 250, 140}}}, 4},
    {280, 600, {{{"SOUND", 25, 3, 83, 183}, {SoundCredits[0], 25, 8, 253, 183},
                 {SoundCredits[1], 25, 8, 253, 213}, {SoundCredits[2], 25, 8, 253, 243},
                 {"SOUND", 25, 11, 80, 180}, {SoundCredits[0], 25, 15, 250, 180},
                 {SoundCredits[1], 25, 15, 250, 210}, {SoundCredits[2], 25, 15, 250, 240}}}, 8},
}};

bool Shows(const TimedGroup& t, int n) { return n > t.After && n < t.Before; }
void AppendGroup(TextRows& rows, const TimedGroup& t) {
    Append(rows, t.Texts.data(), t.Texts.data() + t.Count);
}

}  // namespace

// The name and the ranking are guarded separately: difficulty 3 has a name but no ranking table,
// so only the heading appears for it. A value outside 0..3 gives an empty name.
TextRows TitleTextRows(Game& g) {
    TextRows rows;
    rows.reserve(40);
    Append(rows, TitleLogo);
    const int d = g.Difficulty;
    rows.push_back({d >= 0 && d <= 3 ? g.DifficultyNames[static_cast<std::size_t>(d)] : "", 20, 14, 250, 200});
    rows.push_back({"RANKING", 20, 15, 150, 200});
    if (d >= 0 && d <= 2) {
        for (int i = 0; i < RankingRows; ++i) {
            // The rankings of the three difficulties lie one after another, five entries each:
            // difficulty 2, third place (i = 2) is element 12, and the highest element read is 14.
            const std::size_t e = static_cast<std::size_t>(d * 5 + i);
            // First place gets its own colour; the rows run from y = 230 down to 310.
            const int colour = i == 0 ? 11 : 15, y = RankingTop + RankingStep * i;
            rows.push_back({SignedNumberText(i + 1) + g.RankSuffixes[static_cast<std::size_t>(i)], 20, colour, 80, y});
            rows.push_back({ZeroPadded(g.RankScore[e], 5), 20, colour, 140, y});
            rows.push_back({g.RankNameShown[e].Utf8For(g.RankName[e]), 20, colour, 280, y});
            const int16_t stage = g.RankStage[e];
            rows.push_back({stage == StageCompleted ? "ALL" : "ST " + SignedNumberText(stage), 20, colour, 210, y});
        }
    }
    Append(rows, TitleVersion);
    // A cursor outside 0..2 draws no choice at all instead of reading past the table.
    if (g.MenuCursor >= 0 && g.MenuCursor <= 2) Append(rows, TitleChoices[static_cast<std::size_t>(g.MenuCursor)]);
    rows.push_back({MakerLine, 20, 15, 130, 400});
    return rows;
}

TextRows OptionTextRows(const Game& g) {
    TextRows rows;
    rows.reserve(20);
    Append(rows, OptionLabels);
    // Chosen here from the value itself, so an odd difficulty still reads as NORMAL.
    const char* level = g.Difficulty == 1 ? "HARD" : g.Difficulty == 2 ? "EXPERT" : "NORMAL";
    // The order must follow the labels LEVEL, SPEED, SHOT and PAUSE, because a value is matched to
    // its label only by its position.
    const std::string values[4] = {level, SignedNumberText(g.FrameWait),
                                   "BUTTON " + SignedNumberText(g.Options[opt::ShotButton]),
                                   "BUTTON " + SignedNumberText(g.Options[opt::PauseButton])};
    for (int i = 0; i < 4; ++i) {
        // Gives 250, 300, 350 and 400, the heights of the last four labels; EXIT at 200 has no
        // value.
        const int y = 250 + 50 * i;
        rows.push_back({values[i], 30, 8, 253, y + 3});
        rows.push_back({values[i], 30, 15, 250, y});
    }
    return rows;
}

TextRows PauseTextRows() {
    TextRows rows;
    Append(rows, PauseTexts);
    return rows;
}

// Each part tests its own condition, so several can show in one frame. THE END depends on the
// ship's position alone, not on the frame, and comes last so that it lies over any staff texts
// still showing.
TextRows EndingTextRows(const Game& g) {
    TextRows rows;
    rows.reserve(30);
    const int n = g.StageFrame;
    if (Shows(Congratulation, n)) AppendGroup(rows, Congratulation);
    if (n > BonusAfter && n < BonusBefore) {
        const std::string bonus = "LAST BONUS " + SignedNumberText(g.Timers[tmr::LastBonus]);
        rows.push_back({bonus, 45, 8, 48, 203});
        rows.push_back({bonus, 45, 15, 45, 200});
    }
    for (const TimedGroup& t : EndingGroups)
        if (Shows(t, n)) AppendGroup(rows, t);
    if (g.PlayerY < 0) {  // the ship has left through the top
        rows.push_back({"THE END", 80, 4, 75, 175});
        rows.push_back({"THE END", 80, 12, 70, 170});
        rows.push_back({"FINAL SCORE " + SignedNumberText(g.Score), 25, 15, 120, 300});
    }
    return rows;
}

// Adds to the score on every call, so the caller must see to it that it runs once per ending. With
// 2 lives the bonus is 3 x 500 = 1500; the cap of 10000 is reached at 19 lives.
void ApplyLastBonus(Game& g) {
    double bonus = (g.Lives + 1) * 500.0;
    if (bonus > 10000) bonus = 10000;
    // Stores the bonus before the score is limited: at a score of 29000 a bonus of 1500 is shown
    // in full, though the score rises only to 30000.
    g.Timers[tmr::LastBonus] = bonus;
    const int32_t sum = g.Score + static_cast<int32_t>(bonus);  // wide: no sum can overflow
    // Limited while still 32 bits wide, so the narrowing to int16_t cannot wrap round.
    g.Score = static_cast<int16_t>(sum > 30000 ? 30000 : sum < INT16_MIN ? INT16_MIN : sum);
}

void DrawTitleTexts(Game& g) { DrawRows(g, TitleTextRows(g)); }
void DrawOptionTexts(Game& g) { DrawRows(g, OptionTextRows(g)); }
void DrawPauseTexts(Game& g) { DrawRows(g, PauseTextRows()); }

// The bonus is tied to drawing: it is added by the call made while StageFrame equals BonusFrame,
// so that frame must be drawn exactly once. It comes before the rows are built, so they read the
// updated score.
void DrawEndingTexts(Game& g) {
    if (g.StageFrame == BonusFrame) ApplyLastBonus(g);
    DrawRows(g, EndingTextRows(g));
}

}  // namespace nova
