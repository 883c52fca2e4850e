// The tables and defaults every run starts from, then whatever the data files hold.
#include "frontend/startup_tables.h"

#include <limits>

#include "frontend/data_files.h"
#include "frontend/frontend.h"
#include "game/game.h"
#include "platform/input.h"

namespace nova {

const std::array<const char*, 5> NameGridRows = {
    "ＡＢＣＤＥＦＧＨＩＪＫＬＭ",
    "ＮＯＰＱＲＳＴＵＶＷＸＹＺ",
    "０１２３４５６７８９　　　",
    "！＄％＆￥・＿＠：；＼／＾",
    "（）♪□＊＋－．　　←→終",
};

namespace {

constexpr std::array<const char*, 5> RankSuffixTable = {"ST", "ND", "RD", "TH", "TH"};
constexpr std::array<const char*, 3> DifficultyNameTable = {"NORMAL", "HARD", "EXPERT"};

// The full 16-bit range, so a range check against it can reject no stored value.
constexpr int16_t AnyMin = std::numeric_limits<int16_t>::min();
constexpr int16_t AnyMax = std::numeric_limits<int16_t>::max();

// Leaves only item `checkedIndex` of a menu item array checked.
void CheckOnly(Game& g, MenuItem item, int count, int checkedIndex) {
    // Clearing the whole group first gives one check mark whatever was checked before.
    for (int i = 0; i < count; ++i) g.platform.SetMenuChecked(item, i, false);
    g.platform.SetMenuChecked(item, checkedIndex, true);
}

}  // namespace

// Five entries per difficulty, best first, so the index is difficulty * 5 + place. HARD's third
// place is 1 * 5 + 2 = 7, with 4000 points.
const std::array<FactoryRankEntry, 16> FactoryRanking = {{
    {4000, 5, "NUMBER 1"}, {3500, 4, "NUMBER 2"}, {3000, 3, "NUMBER 3"}, {2500, 2, "NUMBER 4"},
    {2000, 1, "NUMBER 5"},  // NORMAL
    {5000, 5, "NUMBER 1"}, {4500, 4, "NUMBER 2"}, {4000, 3, "NUMBER 3"}, {3500, 2, "NUMBER 4"},
    {3000, 1, "NUMBER 5"},  // HARD
    {6000, 5, "NUMBER 1"}, {5000, 4, "NUMBER 2"}, {4000, 3, "NUMBER 3"}, {3000, 2, "NUMBER 4"},
    {2000, 1, "NUMBER 5"},  // EXPERT
    {0, 0, ""},             // belongs to no difficulty
}};

const std::array<OptionRule, 16> OptionRules = {{
    {0, 0, 2},         // 0 difficulty
    {30, 0, 100},      // 1 frame period, ms
    {0, 0, 1},         // 2 charge-shot type
    {0, 0, 1},         // 3 CursorShown
    {1, 0, 1},         // 4 Windowed
    {0, AnyMin, AnyMax},  // 5 window size (read by the shell, which keeps any value)
    {0, -101, 100},       // 6 volume: 100 minus it, negative while muted (platform/sound.h)
    {0, AnyMin, AnyMax}, {0, AnyMin, AnyMax}, {0, AnyMin, AnyMax},  // 7..9 unused, kept as stored
    {1, 1, 12},        // 10 ShotButton
    {2, 1, 12},        // 11 PauseButton
    {0, AnyMin, AnyMax}, {0, AnyMin, AnyMax}, {0, AnyMin, AnyMax},
    {0, AnyMin, AnyMax},  // 12..15 unused, kept as stored
}};

// The index is not checked; entry must be 0 to 15.
void SetFactoryRankEntry(Game& g, int entry) {
    const auto& f = FactoryRanking[static_cast<std::size_t>(entry)];
    g.RankScore[entry] = f.Score;
    g.RankStage[entry] = f.Stage;
    g.RankName[entry] = f.Name;
}

void SetDefaultOptions(Game& g) {
    for (std::size_t i = 0; i < OptionRules.size(); ++i) g.Options[i] = OptionRules[i].Default;
}

void InitStartupTables(Game& g) {
    for (std::size_t r = 0; r < NameGridRows.size(); ++r) g.NameGrid[r] = NameGridRows[r];
    g.Timers.fill(0.0);
    SetDefaultOptions(g);
    for (int i = 0; i < 16; ++i) SetFactoryRankEntry(g, i);

    RemoveStaleSaveFiles(g);
    g.ScoreFileSeen.reset();
    if (DataFileExists(g, datafile::Score)) LoadDataFile(g, datafile::Score);
    if (DataFileExists(g, datafile::Option)) {
        LoadDataFile(g, datafile::Option);
        // The loader keeps both values in range, so they always name a menu item.
        CheckOnly(g, MenuItem::LVLA, 3, g.Options[opt::Difficulty]);
        CheckOnly(g, MenuItem::CHTY, 2, g.Options[opt::ChargeType]);
    }
    if (g.Options[opt::ShotButton] == 0) g.Options[opt::ShotButton] = 1;
    if (g.Options[opt::PauseButton] == 0) g.Options[opt::PauseButton] = 2;
    g.OptionsAsLoaded = g.Options;  // a save writes only what this run changed from here
    g.PendingRankEntries.clear();

    for (std::size_t i = 0; i < RankSuffixTable.size(); ++i) g.RankSuffixes[i] = RankSuffixTable[i];
    for (std::size_t i = 0; i < DifficultyNameTable.size(); ++i) g.DifficultyNames[i] = DifficultyNameTable[i];

    g.ScrollOn = Bool16True;
    g.FrameWait = g.Options[opt::FrameWait];
    g.Difficulty = g.Options[opt::Difficulty];
    g.PlayerX = 234.0;
    g.PlayerY = 500.0;
    g.platform.SetCaption("");
    AssignJoyButtons(g);
    g.ChargeFrames = 24;
    g.ChargeType = g.Options[opt::ChargeType];
}

}  // namespace nova
