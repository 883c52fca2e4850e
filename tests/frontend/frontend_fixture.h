#pragma once
// A started game on the headless platform, with helpers for data files and scripted key presses.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/game.h"
#include "shell/shell.h"
#include "support/game_fixture.h"

namespace nova::testing {

// "a0 0f 08 00" -> the bytes: pairs of hex digits, anything else between them ignored.
inline std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> out;
    std::string digits;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) continue;
        digits += c;
        if (digits.size() == 2) {
            out.push_back(static_cast<uint8_t>(std::stoul(digits, nullptr, 16)));
            digits.clear();
        }
    }
    return out;
}

inline std::string Chars(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

class FrontendTest : public GameTest {
protected:
    std::filesystem::path DataFolder() { return platform.ProgramFolder() / "d"; }
    std::filesystem::path ScoreFile() { return DataFolder() / "score.dat"; }
    std::filesystem::path OptionFile() { return DataFolder() / "option.dat"; }

    void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream f(p, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }

    // Start-up as the program does it, up to the first pass of the opening.
    void Start(uint64_t seed = 7) { RunStartup(g, seed); }

    // Runs passes until the mode is reached (at most `limit` passes); true when reached.
    bool RunUntilMode(int16_t wanted, int limit = 2000) {
        for (int i = 0; i < limit && g.GameMode != wanted; ++i) RunPass(g);
        return g.GameMode == wanted;
    }

    // One pass with the keys held, then one with nothing held: a single fresh press.
    void PressInPass(int key) {
        platform.HeldKeys = {key};
        RunPass(g);
        platform.HeldKeys.clear();
        RunPass(g);
    }
};

// Feeds held-key sets to the name entry, one set per pump; with FrameWait 0 each pass of the
// entry pumps exactly once, so each set is what the next pass reads.
struct KeyScript {
    std::deque<std::set<int>> Steps;

    void Press(int key) {
        Steps.push_back({key});
        Steps.push_back({});
    }
    void Press(int key, int times) {
        for (int i = 0; i < times; ++i) Press(key);
    }
    // Moves the grid cursor from (column, row) to (column, row) by single presses.
    void MoveTo(int fromColumn, int fromRow, int toColumn, int toRow);
    // Once the script is through, a loop still waiting for keys fails the test instead of hanging.
    int PumpsAfterEnd = 0;
    void Attach(HeadlessPlatform& platform) {
        platform.OnPump = [this, &platform] {
            if (Steps.empty()) {
                platform.HeldKeys.clear();
                if (++PumpsAfterEnd > 5000) throw std::runtime_error("the key script is through, the loop goes on");
                return;
            }
            platform.HeldKeys = Steps.front();
            Steps.pop_front();
        };
    }
};

inline void KeyScript::MoveTo(int fromColumn, int fromRow, int toColumn, int toRow) {
    for (int c = fromColumn; c < toColumn; ++c) Press(vk::Right);
    for (int c = fromColumn; c > toColumn; --c) Press(vk::Left);
    for (int r = fromRow; r < toRow; ++r) Press(vk::Down);
    for (int r = fromRow; r > toRow; --r) Press(vk::Up);
}

}  // namespace nova::testing
