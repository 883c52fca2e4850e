// The replays kept in tests/replays: a game played in the real window by the autopilot, and a
// whole HARD game to the ending played here by the scripted pilot. Both are played back headless
// and must end as recorded; a change of the game's rules that changes play breaks them. After
// such a change on purpose, tools/make-test-replays records them again.
#include <gtest/gtest.h>

#include <cstdlib>

#include "replay/replay_session.h"
#include "replay/scripted_pilot.h"

namespace nova {
namespace {

const std::filesystem::path ReplayDir = std::filesystem::path(NOVA_SOURCE_DIR) / "tests" / "replays";

ReplayData Committed(const char* name) {
    const DecodedReplay d = ReadReplayFile(ReplayDir / name);
    EXPECT_TRUE(d.Replay.has_value()) << name << ": " << d.Error;
    return d.Replay.value_or(ReplayData{});
}

// The HARD game the scripted pilot plays from this start-up seed, recorded.
testing::RecordedGame RecordScriptedHardGame() {
    testing::ReplaySession s(20261218);
    s.g.Difficulty = 1;
    s.StartFromTitle();
    return s.Play(testing::ScriptedPilot, 60000);
}

TEST(CommittedReplays, TheAutopilotGameInTheRealWindowEndsAsRecorded) {
    const ReplayData r = Committed("autopilot-window.nrr");
    EXPECT_EQ(r.End, ReplayEnd::Ranking);
    EXPECT_GE(r.Stage, 2) << "the autopilot got through at least one boss";
    const ReplayOutcome out = testing::VerifyHeadless(r);
    EXPECT_EQ(out.End, ReplayEnd::Ranking);
    EXPECT_EQ(out.Stage, r.Stage);
    EXPECT_EQ(out.Score, r.Score);
    EXPECT_EQ(out.Frames, r.Frames);
}

TEST(CommittedReplays, TheScriptedHardGameReachesTheEndingAsRecorded) {
    if (std::getenv("NOVA_RECORD_TEST_REPLAYS")) {
        const testing::RecordedGame game = RecordScriptedHardGame();
        ASSERT_EQ(game.Replay.Stage, 6);
        ASSERT_NE(SaveFile(ReplayDir / "scripted-hard-ending.nrr", game.Bytes), SaveOutcome::Skipped);
    }
    const ReplayData r = Committed("scripted-hard-ending.nrr");
    EXPECT_EQ(r.Start.Difficulty, 1);
    EXPECT_EQ(r.End, ReplayEnd::Ranking);
    EXPECT_EQ(r.Stage, 6) << "the last boss beaten and the ending closed";
    const ReplayOutcome out = testing::VerifyHeadless(r);
    EXPECT_EQ(out.End, ReplayEnd::Ranking);
    EXPECT_EQ(out.Stage, 6);
    EXPECT_EQ(out.Score, r.Score);
    EXPECT_EQ(out.Frames, r.Frames);
}

// The pilot still plays the committed game: the same inputs pass for pass.
TEST(CommittedReplays, TheScriptedPilotStillPlaysTheCommittedGame) {
    const ReplayData committed = Committed("scripted-hard-ending.nrr");
    const testing::RecordedGame fresh = RecordScriptedHardGame();
    EXPECT_EQ(fresh.Replay.Start, committed.Start);
    EXPECT_EQ(fresh.Replay.Runs, committed.Runs);
    EXPECT_EQ(fresh.Replay.Score, committed.Score);
    EXPECT_EQ(fresh.Replay.Frames, committed.Frames);
}

}  // namespace
}  // namespace nova
