// A save killed at any moment: a child process saves in a loop and is killed with SIGKILL at a
// random moment; the file must always read back whole, as the content before or after a save,
// and what the kill left behind must go at the next start-up.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "replay/replay_format.h"
#include "replay/replay_recorder.h"

namespace nova {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(SaveKill, AKilledSaveLeavesTheOldFileOrTheNewOneNeverAMix) {
    const fs::path folder = fs::temp_directory_path() / ("novaray-kill-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "score.dat";
    // Two contents of different lengths, so a mix, a cut and an empty file all show.
    const std::vector<uint8_t> a(216, 'a'), b(4100, 'b');
    ASSERT_EQ(SaveFile(file, a), SaveOutcome::Replaced);

    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> delayUs(0, 6000);
    const int trials = 100;
    int readA = 0, readB = 0, broken = 0, leftovers = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (unsigned i = 0;; ++i) SaveFile(file, (i & 1) ? a : b);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        const auto back = Read(file);
        if (back == a)
            ++readA;
        else if (back == b)
            ++readB;
        else
            ++broken;
        leftovers += RemoveStaleTemporaryFiles(folder, {"score.dat"});
        ASSERT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
            << "only score.dat is left after the clean-up";
    }
    std::cout << "[ FIGURES  ] kill trials " << trials << ": read back whole " << readA + readB << " (" << readA
              << " one content, " << readB << " the other), broken " << broken << ", leftover temporary files "
              << leftovers << " (removed by the clean-up)\n";
    EXPECT_EQ(broken, 0);
    fs::remove_all(folder);
}

// The same for the replays: a child writes replays one after another and is killed at a random
// moment. Every replay in the folder reads back whole; what the kill left is gone after the
// next start's clean-up.
TEST(SaveKill, AKilledReplayWriteLeavesEveryReplayWholeOrAbsent) {
    const fs::path folder = fs::temp_directory_path() / ("novaray-kill-replays-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    ReplayData replay;
    replay.GameVersion = ReplayGameVersion;
    replay.Frames = 2000;
    for (int i = 0; i < 400; ++i) replay.Runs.push_back({static_cast<uint8_t>(i % 7), 5});
    const std::vector<uint8_t> bytes = EncodeReplay(replay);

    std::mt19937 random(20261219);
    std::uniform_int_distribution<int> delayUs(0, 8000);
    const int trials = 60;
    int whole = 0, broken = 0, leftovers = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) {
                char name[64];
                std::snprintf(name, sizeof name, "2026%04d-%06d-hard-s1-00100.nrr", trial, i % 1000000);
                StoreReplay(folder, name, bytes, 1000);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        leftovers += RemoveStaleReplayTemporaries(folder);
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            ASSERT_TRUE(IsGameReplayName(name)) << name << " is left after the clean-up";
            if (Read(e.path()) == bytes) ++whole; else ++broken;
            fs::remove(e.path());
        }
    }
    std::cout << "[ FIGURES  ] replay kill trials " << trials << ": replays read back whole " << whole << ", broken "
              << broken << ", leftover temporary files " << leftovers << " (removed by the clean-up)\n";
    EXPECT_EQ(broken, 0);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace nova
