// One whole run: the opening, the title, a game lost, a name entered, and the bytes on disk.
#include <gtest/gtest.h>

#include "frontend/frontend.h"
#include "frontend/shift_jis.h"
#include "frontend_fixture.h"

namespace nova {
namespace {

using testing::Hex;

class GameFlowTest : public testing::FrontendTest {};

TEST_F(GameFlowTest, FromTheOpeningThroughALostGameAndANameEntryToScoreDat) {
    Start(2024);
    // Keys change pass by pass at the default pacing: each step holds for one pass.
    std::deque<std::set<int>> steps;
    auto press = [&](int key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            steps.push_back({key});
            steps.push_back({});
        }
    };
    uint32_t lastPassStart = g.FrameStart;
    int pumpsWithoutKeys = 0;
    platform.OnPump = [&] {
        if (steps.empty() && ++pumpsWithoutKeys > 20000) throw std::runtime_error("waiting for keys for ever");
        if (g.FrameStart == lastPassStart) return;  // a further pump of the same pass
        lastPassStart = g.FrameStart;
        platform.HeldKeys = steps.empty() ? std::set<int>{} : steps.front();
        if (!steps.empty()) steps.pop_front();
    };

    ASSERT_TRUE(RunUntilMode(mode::Title, 200));
    press(vk::Z);  // START
    ASSERT_TRUE(RunUntilMode(mode::Play, 10));
    EXPECT_EQ(g.Stage, 1);
    for (int i = 0; i < 40; ++i) RunPass(g);
    ASSERT_EQ(g.GameMode, mode::Play);

    // The last ship is lost with 4100 points, which beats the best NORMAL entry (4000).
    g.Score = 4100;
    g.Lives = 0;
    g.PlayerState = state::GameOver;
    g.Timers[tmr::GameOverTimer] = 299;  // the last frame of the game-over wait
    // "ＮＯＶＡ": N and O on row 1, V on row 1, A on row 0; then "終".
    press(vk::Down);
    press(vk::Z);            // Ｎ (column 1, row 1)
    press(vk::Right);
    press(vk::Z);            // Ｏ
    press(vk::Right, 7);
    press(vk::Z);            // Ｖ (column 9)
    press(vk::Up);
    press(vk::Left, 8);
    press(vk::Z);            // Ａ
    press(vk::Right, 12);
    press(vk::Down, 4);
    press(vk::Z);            // 終
    ASSERT_TRUE(RunUntilMode(mode::Title, 3));  // the game-over wait hands over by itself
    EXPECT_TRUE(steps.empty());

    EXPECT_EQ(Cp932ToUtf8(g.RankName[0]), "ＮＯＶＡ\u3000\u3000\u3000");
    const std::string factoryTail =
        "a0 0f 08 00 4e 55 4d 42 45 52 20 31 05 00"  // the old first place, now second
        "ac 0d 08 00 4e 55 4d 42 45 52 20 32 04 00"
        "b8 0b 08 00 4e 55 4d 42 45 52 20 33 03 00"
        "c4 09 08 00 4e 55 4d 42 45 52 20 34 02 00"  // "NUMBER 5" of NORMAL dropped out
        "88 13 08 00 4e 55 4d 42 45 52 20 31 05 00"
        "94 11 08 00 4e 55 4d 42 45 52 20 32 04 00"
        "a0 0f 08 00 4e 55 4d 42 45 52 20 33 03 00"
        "ac 0d 08 00 4e 55 4d 42 45 52 20 34 02 00"
        "b8 0b 08 00 4e 55 4d 42 45 52 20 35 01 00"
        "70 17 08 00 4e 55 4d 42 45 52 20 31 05 00"
        "88 13 08 00 4e 55 4d 42 45 52 20 32 04 00"
        "a0 0f 08 00 4e 55 4d 42 45 52 20 33 03 00"
        "b8 0b 08 00 4e 55 4d 42 45 52 20 34 02 00"
        "d0 07 08 00 4e 55 4d 42 45 52 20 35 01 00"
        "00 00 00 00 00 00";
    EXPECT_EQ(ReadBytes(ScoreFile()),
              Hex("04 10 0e 00 82 6d 82 6e 82 75 82 60 81 40 81 40 81 40 01 00" + factoryTail));
    EXPECT_FALSE(std::filesystem::exists(OptionFile()));  // settings wait for the quit

    // Back on the title with START selected; the next run reads the new ranking.
    EXPECT_EQ(g.MenuCursor, 0);
    HeadlessPlatform nextPlatform(platform.ProgramFolder());
    Game next(nextPlatform);
    RunStartup(next, 1);
    EXPECT_EQ(next.RankScore[0], 4100);
    EXPECT_EQ(next.RankName[0], g.RankName[0]);
}

}  // namespace
}  // namespace nova
