// The stage clock and its script: set-up tables, the wave, the halt, the boss group, the clear.
#include <gtest/gtest.h>

#include "game/play_frame.h"
#include "game/stage_tables.h"
#include "support/game_fixture.h"

namespace nova {
namespace {

// Checks how stage setup, the frame step, the spawners and the stage clear drive one another
// through the stage clock `g.StageFrame`. Setup puts the clock below zero, each play frame moves
// it on by one until it holds at 1700, and set values on the way start the wave, stop the stars
// and bring the boss group. Most tests therefore write the clock just short of the value they
// need, then step a frame or two. `SetupStage` rewrites the clock and the wave controls, so a
// test's own values must be written after that call.
class StageScriptTest : public testing::GameTest {
protected:
    void SetUp() override {
        // A fixed seed makes the random choices of the spawners the same on every run.
        g.Random.Seed(1);
        g.KeyTable[0] = vk::Z;
        g.KeyTable[3] = vk::Shift;
        g.ChargeFrames = 24;
        g.GameMode = mode::Play;
        g.Stage = 1;
        g.Lives = 2;
        g.PlayerState = state::Entering;
        g.PlayerX = 234;
        g.PlayerY = 550;
        g.Invincible = -1;
        // Setup goes by its argument, not by `g.Stage`; tests that play on in another stage write
        // both.
        SetupStage(g, 1);
    }
    // Runs play frames until the stage clock reads `frame` at the end of a frame.
    void RunUntilStageFrame(int16_t frame) {
        // The limit of 5000 frames ends the loop for a value the clock never shows, such as one
        // above 1700. The assert below then fails, but it returns from this helper only, not from
        // the calling test.
        for (int i = 0; i < 5000 && g.StageFrame != frame; ++i) {
            g.Invincible = -1;  // keep the ship out of the enemies' way
            PlayFrame(g);
        }
        ASSERT_EQ(g.StageFrame, frame);
    }
};

TEST_F(StageScriptTest, SetupStageTakesEveryRowOfTheStageTable) {
    struct Row { int16_t difficulty, stage, waveSize, interval, type2; };
    // The type 2 share is 10 * (difficulty + stage - 1), so difficulty 2 in stage 5 gives 60. The
    // interval is 90 - 10 * (stage + difficulty) up to stage 4, and a flat 200 in stage 5.
    const Row rows[] = {
        {0, 1, 8, 80, 0},  {0, 2, 9, 70, 10}, {0, 3, 9, 60, 20}, {0, 4, 10, 50, 30}, {0, 5, 8, 200, 40},
        {1, 1, 8, 70, 10}, {1, 2, 9, 60, 20}, {1, 3, 9, 50, 30}, {1, 4, 10, 40, 40}, {1, 5, 8, 200, 50},
        {2, 1, 8, 60, 20}, {2, 2, 9, 50, 30}, {2, 3, 9, 40, 40}, {2, 4, 10, 30, 50}, {2, 5, 8, 200, 60},
    };
    for (const Row& r : rows) {
        g.Difficulty = r.difficulty;
        // These starting values differ from all those expected below, so a field that setup failed
        // to write would show.
        g.ScrollOn = 0;
        g.WaveControl = {5, 5, 1, 5, 5, 5};
        SetupStage(g, r.stage);
        EXPECT_EQ(g.WaveSize, r.waveSize) << r.difficulty << "/" << r.stage;
        EXPECT_EQ(g.WaveControl[wave::SpecialInterval], r.interval);
        EXPECT_EQ(g.WaveControl[wave::Type2Percent], r.type2);
        EXPECT_EQ(g.WaveControl[wave::SpecialTimer], 0);
        EXPECT_EQ(g.WaveControl[wave::SpecialDue], 0);
        EXPECT_EQ(g.WaveControl[3], 20);
        EXPECT_EQ(g.WaveControl[5], 0);
        EXPECT_EQ(g.ScrollOn, -1);
        EXPECT_EQ(g.StageFrame, -200);
    }
}

TEST_F(StageScriptTest, StageSixKeepsTheWaveSizeAndStartsEarlier) {
    g.WaveSize = 10;
    SetupStage(g, 6);
    EXPECT_EQ(g.WaveSize, 10);
    EXPECT_EQ(g.StageFrame, -300);
    EXPECT_EQ(g.WaveControl[wave::SpecialInterval], 10);
    EXPECT_EQ(g.WaveControl[wave::Type2Percent], 10);
}

TEST_F(StageScriptTest, WaveStartsAtTheEndOfTheFrameThatReachesZero) {
    RunUntilStageFrame(-1);
    for (int i = 0; i < EnemyCount; ++i) EXPECT_EQ(g.Enemies[i].Active, 0);
    PlayFrame(g);
    ASSERT_EQ(g.StageFrame, 0);
    for (int i = 0; i < g.WaveSize; ++i) {
        EXPECT_EQ(g.Enemies[i].Active, 1) << i;
        EXPECT_TRUE(g.Enemies[i].Type == 1 || g.Enemies[i].Type == 2 || g.Enemies[i].Type == 3) << i;
    }
    for (int i = g.WaveSize; i < EnemyCount; ++i) EXPECT_EQ(g.Enemies[i].Active, 0) << i;
}

TEST_F(StageScriptTest, StarsStopAt1500InStagesOneToFourOnly) {
    for (int16_t stage : {1, 4, 5}) {
        g.Stage = stage;
        SetupStage(g, stage);
        // The first frame brings the clock to 1499, with the stars still moving; the second
        // reaches 1500.
        g.StageFrame = 1498;
        PlayFrame(g);
        EXPECT_EQ(g.ScrollOn, -1);
        PlayFrame(g);
        EXPECT_EQ(g.StageFrame, 1500);
        EXPECT_EQ(g.ScrollOn, stage <= 4 ? 0 : -1) << stage;
    }
}

TEST_F(StageScriptTest, BossGroupAt1600WithTheEscortsOfTheTable) {
    struct Case { int16_t difficulty, stage, escorts; };
    // Escorts number difficulty + stage, but at most 4: difficulty 1 in stage 4 would make 5 and
    // gets 4.
    const Case cases[] = {{0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {0, 4, 4}, {1, 1, 2}, {1, 2, 3}, {1, 3, 4},
                          {1, 4, 4}, {2, 1, 3}, {2, 2, 4}, {2, 3, 4}, {2, 4, 4}};
    for (const Case& c : cases) {
        g.Difficulty = c.difficulty;
        g.Stage = c.stage;
        SetupStage(g, c.stage);
        // Without this, escorts of the case before could be counted again: after four in {0, 4},
        // slots 3 and 4 must be empty for {1, 1}, which has two.
        g.Enemies = {};
        g.StageFrame = 1599;
        PlayFrame(g);
        ASSERT_EQ(g.StageFrame, 1600);
        EXPECT_EQ(g.Enemies[0].Type, 10);
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(g.Enemies[i].Type == 15, i <= c.escorts) << c.difficulty << "/" << c.stage << " slot " << i;
        }
    }
}

TEST_F(StageScriptTest, LastBossComesWithTheCompanionOfItsDifficulty) {
    for (int16_t difficulty : {0, 1, 2}) {
        g.Difficulty = difficulty;
        g.Enemies = {};
        SpawnBossGroup(g, 5);
        EXPECT_EQ(g.Enemies[0].Type, 100);
        EXPECT_EQ(g.Enemies[1].Active != 0, difficulty != 0) << difficulty;
        if (difficulty != 0) {
            EXPECT_EQ(g.Enemies[1].Type, 15);
        }
    }
}

TEST_F(StageScriptTest, ClockHoldsAt1700) {
    g.StageFrame = 1699;
    // One frame reaches 1700 and the other 49 must leave it there.
    for (int i = 0; i < 50; ++i) PlayFrame(g);
    EXPECT_EQ(g.StageFrame, 1700);
}

TEST_F(StageScriptTest, NothingIsReplacedAfter1500UpToStageFourButStageFiveRefills) {
    for (int16_t stage : {4, 5}) {
        g.Stage = stage;
        g.Enemies = {};
        g.StageFrame = 1501;
        SpawnWaveEnemy(g, 3);
        EXPECT_EQ(g.Enemies[3].Active != 0, stage == 5) << stage;
    }
}

TEST_F(StageScriptTest, SpecialEnemyBecomesDueAfterItsIntervalAndIsNotStartedFrom1500) {
    g.StageFrame = 0;
    g.WaveControl[wave::SpecialInterval] = 80;
    // With an interval of 80, eighty frames leave the special enemy not yet due, and the 81st
    // makes it due.
    for (int i = 0; i < 80; ++i) {
        g.Invincible = -1;
        PlayFrame(g);
    }
    EXPECT_EQ(g.WaveControl[wave::SpecialDue], 0);
    PlayFrame(g);
    EXPECT_EQ(g.WaveControl[wave::SpecialDue], 1);
    const int16_t timer = g.WaveControl[wave::SpecialTimer];
    PlayFrame(g);
    EXPECT_EQ(g.WaveControl[wave::SpecialTimer], timer);  // stands still while due

    // Stage 5 still refills slots this late, so a spawn really takes place and only the special
    // type is held back.
    g.Stage = 5;
    g.StageFrame = 1500;
    g.WaveControl[wave::SpecialDue] = 1;
    // Only the last type is looked at, but a special start would have cleared `SpecialDue`, so the
    // flag still being 1 speaks for all twenty spawns.
    for (int i = 0; i < 20; ++i) SpawnWaveEnemy(g, 2);
    EXPECT_NE(g.Enemies[2].Type, 3);
    EXPECT_EQ(g.WaveControl[wave::SpecialDue], 1);

    // One frame earlier the waiting special enemy takes the slot, and both its flag and its timer
    // go back to 0 for the next interval.
    g.StageFrame = 1499;
    SpawnWaveEnemy(g, 2);
    EXPECT_EQ(g.Enemies[2].Type, 3);
    EXPECT_EQ(g.WaveControl[wave::SpecialDue], 0);
    EXPECT_EQ(g.WaveControl[wave::SpecialTimer], 0);
}

TEST_F(StageScriptTest, TypeTwoShareFollowsType2Percent) {
    int twos = 0;
    g.StageFrame = 10;
    // At 0 and 100 percent the count is certain whatever the random draws; a share in between
    // would need a tolerance.
    for (int16_t pct : {0, 100}) {
        g.WaveControl[wave::Type2Percent] = pct;
        twos = 0;
        for (int i = 0; i < 200; ++i) {
            SpawnWaveEnemy(g, 1);
            twos += g.Enemies[1].Type == 2;
        }
        EXPECT_EQ(twos, pct == 0 ? 0 : 200);
    }
}

TEST_F(StageScriptTest, StageClearGivesAShipForStagesOneToFourAndMovesOn) {
    for (int16_t stage = 1; stage <= 5; ++stage) {
        g.Stage = stage;
        SetupStage(g, stage);
        g.StageFrame = 1700;
        for (int i = 0; i < 5; ++i) {
            g.Enemies[i].Active = 1;
            g.Enemies[i].Type = i == 0 ? 1 : 15;
        }
        g.EnemyShots[30].Active = 1;
        g.EnemyShots[3].Active = 1;
        // Read anew for each stage because the ships add up: 2 at the start become 6 after stage
        // 4, and stage 5 adds none.
        const int16_t lives = g.Lives;
        ClearStage(g);
        EXPECT_EQ(g.Lives, lives + (stage <= 4 ? 1 : 0)) << stage;
        EXPECT_EQ(g.Stage, stage + 1);
        // Clearing a stage also sets up the next, so after stage 5 the clock shows stage 6's
        // earlier start of -300.
        EXPECT_EQ(g.StageFrame, stage == 5 ? -300 : -200);
        for (const auto& s : g.EnemyShots) EXPECT_EQ(s.Active, 0);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(g.Enemies[i].Active, 0);
            EXPECT_EQ(g.Enemies[i].Y, 500);
        }
    }
}

TEST_F(StageScriptTest, StageSixHandsOverToTheEndingAfter100Frames) {
    g.Stage = 6;
    SetupStage(g, 6);
    // From -300, 99 frames lead to -201, still in play; the next one reaches -200 and changes the
    // mode.
    for (int i = 0; i < 99; ++i) PlayFrame(g);
    EXPECT_EQ(g.GameMode, mode::Play);
    PlayFrame(g);
    EXPECT_EQ(g.StageFrame, -200);
    EXPECT_EQ(g.GameMode, mode::Ending);
}

TEST_F(StageScriptTest, SoundLockCountsDownOncePerPlayFrameToZero) {
    g.SoundLock = 2;
    PlayFrame(g);
    EXPECT_EQ(g.SoundLock, 1);
    PlayFrame(g);
    // The lock is already 0 after the second frame; this third one shows that it doesn't go below.
    PlayFrame(g);
    EXPECT_EQ(g.SoundLock, 0);
}

TEST_F(StageScriptTest, EnemiesStandStillDuringTheIntroAndSlotsAboveWaveSizeAreIgnored) {
    g.StageFrame = -10;
    g.Enemies[0] = EnemySlot{};
    g.Enemies[0].Active = 1;
    g.Enemies[0].Type = 1;
    g.Enemies[0].Y = 100;
    g.Enemies[0].DY = 10;
    // The copy is active and has the same downward speed, so only its place beyond the wave size
    // can keep it still once the clock is past zero.
    g.Enemies[15] = g.Enemies[0];
    PlayFrame(g);
    EXPECT_EQ(g.Enemies[0].Y, 100);
    g.StageFrame = 10;
    PlayFrame(g);
    EXPECT_EQ(g.Enemies[15].Y, 100);  // slot 15 is beyond WaveSize 8
}

}  // namespace
}  // namespace nova
