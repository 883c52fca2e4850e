// What the desktop game draws and writes, for the browser build's tests to hold the browser to.
//
//   novaray_web_reference title <out.png> [<folder> [<difficulty>]]
//       the title screen as the desktop draws it (the opening skipped by a press of Z), with the
//       data files of <folder>/d when given
//   novaray_web_reference score <folder> <score> <stage> <keys>
//       a NORMAL game ended with <score> points on <stage>: the ranking entry and the name entry
//       run on <folder>/d/score.dat with <keys> pressed one after another (Z, U, D, L, R), each
//       held for a moment and let go; score.dat is written there as the game writes it.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "frontend/frontend.h"
#include "game/game.h"
#include "platform/headless/headless_platform.h"
#include "platform/png_decode.h"
#include "shell/shell.h"

namespace {

constexpr uint32_t KeyStepMs = 200;  // each key: held for the first half, let go for the second

int KeyFor(char c) {
    switch (c) {
        case 'Z': return nova::vk::Z;
        case 'U': return nova::vk::Up;
        case 'D': return nova::vk::Down;
        case 'L': return nova::vk::Left;
        case 'R': return nova::vk::Right;
        default: return 0;
    }
}

int Title(const char* out, const char* folder, int difficulty) {
    nova::HeadlessPlatform platform(folder != nullptr ? folder : std::filesystem::path{});
    nova::Game g(platform);
    nova::RunStartup(g, 1);
    if (difficulty >= 0) g.Difficulty = static_cast<int16_t>(difficulty);
    for (int pass = 0; g.GameMode != nova::mode::Title && pass < 2000; ++pass) {
        platform.HeldKeys = pass % 2 == 0 ? std::set<int>{nova::vk::Z} : std::set<int>{};
        nova::RunPass(g);
    }
    platform.HeldKeys.clear();
    for (int pass = 0; pass < 30; ++pass) nova::RunPass(g);
    return nova::SavePng(platform.LastFrame, out) ? 0 : 1;
}

int Score(const char* folder, int score, int stage, const std::string& keys) {
    nova::HeadlessPlatform platform(folder);
    nova::Game g(platform);
    nova::RunStartup(g, 1);
    g.Difficulty = 0;
    g.Score = static_cast<int16_t>(score);
    g.Stage = static_cast<int16_t>(stage);
    const uint32_t start = platform.Now;
    platform.OnPump = [&] {
        const uint32_t step = (platform.Now - start) / KeyStepMs;
        const bool down = (platform.Now - start) % KeyStepMs < KeyStepMs / 2;
        platform.HeldKeys.clear();
        if (step < keys.size() && down) platform.HeldKeys.insert(KeyFor(keys[step]));
    };
    nova::RecordRankingEntry(g);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "title" && argc >= 3 && argc <= 5)
        return Title(argv[2], argc >= 4 ? argv[3] : nullptr, argc == 5 ? std::atoi(argv[4]) : -1);
    if (command == "score" && argc == 6) return Score(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    std::fprintf(stderr, "usage: %s title <out.png> [<folder> [<difficulty>]] | score <folder> <score> <stage> <keys>\n", argv[0]);
    return 2;
}
