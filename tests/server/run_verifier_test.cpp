// The verifier's worker process: what it answers for a good replay, and how the server fares
// with a worker that runs away, hangs, crashes or talks nonsense: the limits stop it and the
// answer says why. The misbehaving workers are small scripts standing in for the program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "ranking_server_fixture.h"
#include "run_verifier.h"

namespace nova::testing {
namespace {

using ranking::VerifierLimits;
using ranking::VerifyInWorker;

// Gives each test a folder with a scratch directory, tight limits and a way to make small shell
// scripts, which VerifyInWorker then starts in place of the real program. Tests that play a replay
// pass NOVA_RANKING_PROGRAM instead.
class VerifierWorker : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("novaray-verifier-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "scratch");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Writes the script under the test's folder and returns its path. The stream is a temporary,
    // so the file is closed before it is made executable and run. Using the same name again
    // replaces the earlier script.
    std::filesystem::path Script(const std::string& name, const std::string& body) {
        const auto path = dir / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        chmod(path.c_str(), 0755);
        return path;
    }

    std::filesystem::path dir;
    // The processor limit lies below the wall limit so that a spinning worker meets the first and
    // a sleeping one the second.
    VerifierLimits limits{.CpuSeconds = 1, .WallSeconds = 3, .MemoryMiB = 768, .MaxFrames = 200000};
};

TEST_F(VerifierWorker, PlaysACommittedReplayToItsEnd) {
    const auto bytes = ReadBytes(CommittedReplays / "scripted-hard-ending.nrr");
    // Playing 13828 frames gets far more time than the fixture's limits give, so a slow machine
    // does not fail the test.
    const auto v = VerifyInWorker(NOVA_RANKING_PROGRAM, bytes, {.CpuSeconds = 60, .WallSeconds = 120}, dir / "scratch");
    ASSERT_TRUE(v.Played) << v.Problem;
    EXPECT_EQ(v.End, ReplayEnd::Ranking);
    EXPECT_EQ(v.Stage, 6);
    EXPECT_EQ(v.Frames, 13828u);
}

TEST_F(VerifierWorker, AWorkerOutsideItsLimitsIsStoppedAndSaysWhy) {
    struct Case {
        const char* what;
        std::string body;
        const char* says;
    };
    // One script for each way to go wrong. The spinning one uses up its 1 second of processor time
    // before 3 seconds have passed; the sleeping one uses almost none, so the wall clock stops it.
    // exec makes the sleep the worker process itself, with no shell above it.
    for (const Case& c : {Case{"spins", "while :; do :; done", "more than 1 seconds of processor time"},
                          Case{"hangs", "exec sleep 30", "longer than 3 seconds"},
                          Case{"crashes", "kill -SEGV $$", "the verifier failed on this replay"},
                          Case{"talks nonsense", "echo played lots", "gave no answer"},
                          Case{"says nothing", "exit 0", "gave no answer"},
                          Case{"fails", "exit 3", "failed on this replay (exit status 3)"}}) {
        SCOPED_TRACE(c.what);
        const auto started = std::chrono::steady_clock::now();
        // The scripts do not look at their input, so the bytes need not be a replay.
        const auto v = VerifyInWorker(Script("worker", c.body), std::vector<uint8_t>(100000, 7), limits, dir / "scratch");
        EXPECT_FALSE(v.Played);
        EXPECT_NE(v.Problem.find(c.says), std::string::npos) << v.Problem;
        // Two seconds of grace over the wall limit, 5 in all, well short of the 30 the hanging
        // script would sleep.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(limits.WallSeconds + 2));
    }
}

TEST_F(VerifierWorker, AWorkerOutOfMemoryStopsAndSaysSo) {
    if (!ranking::MemoryLimitApplies()) GTEST_SKIP() << "no address-space limit under the address sanitizer";
    auto small = limits;
    // The frame limit stays at 200000, so memory is what stops this replay.
    small.MemoryMiB = 16;  // far below what the game needs
    const auto v = VerifyInWorker(NOVA_RANKING_PROGRAM, ReadBytes(CommittedReplays / "autopilot-window.nrr"), small,
                                  dir / "scratch");
    EXPECT_FALSE(v.Played);
    EXPECT_NE(v.Problem.find("needs more than 16 MiB of memory"), std::string::npos) << v.Problem;
}

TEST_F(VerifierWorker, TheWorkerItselfRefusesWhatItCannotPlay) {
    const auto paused = ReadBytes(CommittedReplays / "autopilot-window.nrr");
    auto tight = limits;
    // Lower than the replay's length, so the worker turns it down by its frame count, with the
    // limit quoted in the message.
    tight.MaxFrames = 1000;
    const auto v = VerifyInWorker(NOVA_RANKING_PROGRAM, paused, tight, dir / "scratch");
    EXPECT_FALSE(v.Played);
    EXPECT_NE(v.Problem.find("more than the 1000 this server plays"), std::string::npos) << v.Problem;
    // A single byte cannot be a replay; the real program must answer with a reason here, not just
    // exit.
    const auto junk = VerifyInWorker(NOVA_RANKING_PROGRAM, {'x'}, limits, dir / "scratch");
    EXPECT_NE(junk.Problem.find("not a NOVA RAY replay"), std::string::npos) << junk.Problem;
}

}  // namespace
}  // namespace nova::testing
