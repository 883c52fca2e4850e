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

}  // namespace
}  // namespace nova
