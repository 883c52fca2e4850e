// A finished game's place in the ranking: the search, the move down, the fanfare, the file.
#include <gtest/gtest.h>

#include "frontend/frontend.h"
#include "frontend_fixture.h"

namespace nova {
namespace {

using testing::Chars;
using testing::Hex;

class RankingTest : public testing::FrontendTest {
protected:
    testing::KeyScript keys;
    void SetUp() override {
        Start();
        g.FrameWait = 0;  // one pump per pass of the name entry
        keys.Attach(platform);
    }
    // The quickest name: straight to "終".
    void FinishAtOnce() {
        keys.MoveTo(1, 0, 13, 4);
        keys.Press(vk::Z);
    }
};

TEST_F(RankingTest, PlaceIsTheFirstEntryTheScoreBeatsStrictly) {
    // NORMAL factory ranking: 4000 3500 3000 2500 2000.
    struct Case { int16_t score; int16_t place; };
    for (const Case c : {Case{30000, 0}, {4001, 0}, {4000, 1}, {3999, 1}, {2001, 4}, {2000, NotRanked},
                         {0, NotRanked}, {-5, NotRanked}}) {
        g.Score = c.score;
        EXPECT_EQ(RankingPlace(g), c.place) << c.score;
    }
    g.RankScore.fill(0);
    g.Score = 0;
    EXPECT_EQ(RankingPlace(g), NotRanked);  // 0 never enters a ranking of zeros
}

TEST_F(RankingTest, AScoreWithoutAPlaceChangesNothingAndWritesNothing) {
    g.Score = 2000;
    const auto scores = g.RankScore;
    const int pumps = platform.PumpCount;
    platform.SoundsPlayed.clear();
    RecordRankingEntry(g);
    EXPECT_EQ(g.RankScore, scores);
    EXPECT_TRUE(platform.SoundsPlayed.empty());
    EXPECT_EQ(platform.PumpCount, pumps);  // no name entry ran
    EXPECT_FALSE(std::filesystem::exists(ScoreFile()));
}

TEST_F(RankingTest, PlaceZeroMovesTheOthersDownAndOnlyThePlayedDifficultyChanges) {
    g.Difficulty = 1;  // HARD: 5000 4500 4000 3500 3000
    g.Score = 5001;
    g.Stage = 3;
    g.SoundLock = 40;
    const auto before = g.RankScore;
    const auto names = g.RankName;
    FinishAtOnce();
    platform.SoundsPlayed.clear();
    RecordRankingEntry(g);

    EXPECT_EQ(platform.SoundNumbers().front(), 8);  // heard although the lock was running
    EXPECT_EQ(g.RankScore[5], 5001);
    EXPECT_EQ(g.RankStage[5], 3);
    for (int i = 6; i <= 9; ++i) {
        EXPECT_EQ(g.RankScore[i], before[i - 1]) << i;
        EXPECT_EQ(g.RankName[i], names[i - 1]) << i;
    }
    for (int i : {0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 15}) EXPECT_EQ(g.RankScore[i], before[i]) << i;
    // The file holds all 16 entries; the new one with its 14-byte name.
    const auto bytes = ReadBytes(ScoreFile());
    EXPECT_EQ(bytes.size(), 216u + 6u);
    const std::vector<uint8_t> record5(bytes.begin() + 5 * 14, bytes.begin() + 5 * 14 + 20);
    EXPECT_EQ(record5, Hex("89 13 0e 00 81 40 81 40 81 40 81 40 81 40 81 40 81 40 03 00"));
}

TEST_F(RankingTest, PlaceFourReplacesOnlyTheLastEntry) {
    g.Difficulty = 2;  // EXPERT: 6000 5000 4000 3000 2000
    g.Score = 2500;
    g.Stage = 6;
    const auto before = g.RankScore;
    FinishAtOnce();
    RecordRankingEntry(g);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(g.RankScore[i], i == 14 ? 2500 : before[i]) << i;
    EXPECT_EQ(g.RankStage[14], 6);
    EXPECT_EQ(g.RankName[13], "NUMBER 4");
    EXPECT_EQ(g.MenuCursor, 0);  // START selected on the way back to the title
}

}  // namespace
}  // namespace nova
