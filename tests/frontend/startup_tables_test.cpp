// What every run starts from: tables, defaults, factory ranking, then the data files.
#include <gtest/gtest.h>

#include "frontend/frontend.h"
#include "frontend_fixture.h"

namespace nova {
namespace {

using testing::Hex;

// Checks the state that InitStartupTables leaves behind, once with no data files and once with a
// stored option file. Values are spoiled beforehand where a default must win, and the results are
// read from the game's tables, the live settings and the recorded window and menu calls.
class StartupTablesTest : public testing::FrontendTest {};

TEST_F(StartupTablesTest, FirstRunUsesFactoryRankingAndDefaults) {
    // Differs from the expected 24, so the check fails if start-up leaves the old value alone.
    g.ChargeFrames = 11;
    InitStartupTables(g);
    // Three rankings of five in a row, one per difficulty, starting at 0, 5 and 10.
    const int16_t scores[15] = {4000, 3500, 3000, 2500, 2000, 5000, 4500, 4000, 3500, 3000, 6000, 5000, 4000, 3000, 2000};
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(g.RankScore[i], scores[i]) << i;
        // Stages run 5, 4, 3, 2, 1 within each ranking: entry 7 is third in HARD and has 5 - 2 =
        // 3.
        EXPECT_EQ(g.RankStage[i], 5 - i % 5) << i;
        EXPECT_EQ(g.RankName[i], "NUMBER " + std::to_string(i % 5 + 1)) << i;
    }
    // The 16th entry belongs to none of the three rankings and stays empty.
    EXPECT_EQ(g.RankScore[15], 0);
    EXPECT_EQ(g.RankStage[15], 0);
    EXPECT_EQ(g.RankName[15], "");

    EXPECT_EQ(g.Options, (std::array<int16_t, 16>{0, 30, 0, 0, 1, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0}));
    EXPECT_EQ(g.Difficulty, 0);
    EXPECT_EQ(g.FrameWait, 30);
    EXPECT_EQ(g.ChargeType, 0);
    EXPECT_EQ(g.ChargeFrames, 24);
    EXPECT_EQ(g.JoyButtonMask[1], 1);  // Shot on button 1
    EXPECT_EQ(g.JoyButtonMask[2], 2);  // Pause on button 2
    EXPECT_EQ(g.ScrollOn, -1);
    EXPECT_EQ(g.PlayerX, 234.0);
    EXPECT_EQ(g.PlayerY, 500.0);
    EXPECT_EQ(platform.WindowCalls.back(), "caption:");
    EXPECT_TRUE(platform.MenuChecked.empty());  // no option.dat: the menu keeps its design

    EXPECT_EQ(g.NameGrid[4], "（）♪□＊＋－．　　←→終");
    EXPECT_EQ(g.NameGrid[5], "");
    EXPECT_EQ(g.RankSuffixes, (std::array<std::string, 6>{"ST", "ND", "RD", "TH", "TH", ""}));
    EXPECT_EQ(g.DifficultyNames, (std::array<std::string, 4>{"NORMAL", "HARD", "EXPERT", ""}));
}

TEST_F(StartupTablesTest, StoredSettingsBecomeLiveAndMoveTheCheckMarks) {
    // EXPERT, 45 ms, spread charge, cursor shown, full screen, buttons 5 and 7, ChargeFrames not stored.
    WriteBytes(OptionFile(), Hex("02 00 2d 00 01 00 01 00 00 00 00 00 00 00 00 00"
                                 "00 00 00 00 05 00 07 00 00 00 00 00 00 00 00 00"));
    g.ChargeFrames = 30;
    InitStartupTables(g);
    EXPECT_EQ(g.Difficulty, 2);
    EXPECT_EQ(g.FrameWait, 45);
    EXPECT_EQ(g.ChargeType, 1);
    EXPECT_EQ(g.Options[opt::Windowed], 0);
    EXPECT_EQ(g.ChargeFrames, 24);
    // Buttons are stored counting from 1 and become single bits: button 5 gives 1 << 4 = 16,
    // button 7 gives 64.
    EXPECT_EQ(g.JoyButtonMask[1], 1 << 4);
    EXPECT_EQ(g.JoyButtonMask[2], 1 << 6);
    // Exactly one item of each group may be checked, so the others are tested for being unchecked.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(platform.MenuChecked_(MenuItem::LVLA, i), i == 2) << i;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(platform.MenuChecked_(MenuItem::CHTY, i), i == 1) << i;
}

}  // namespace
}  // namespace nova
