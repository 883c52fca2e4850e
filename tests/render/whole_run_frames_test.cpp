// Every picture of one whole program run, fixed seed and fixed keys: the opening left to play
// out, the title, a game with a pause, flown until the ships are gone, the name entry, and the
// title again. The pictures are folded into one hash, kept here from a run of the drawer whose
// pictures the stamp and frame tests check; a change to the drawing that changes a single pixel
// of any frame changes it. (A change to the pictures on purpose: put the new hash here.)
#include <gtest/gtest.h>

#include <cstdint>
#include <ios>

#include "game/game.h"
#include "platform/headless/headless_platform.h"
#include "platform/input.h"
#include "shell/shell.h"
#include "support/play_helpers.h"

namespace nova {
namespace {

struct FrameHash {
    uint64_t Value = 1469598103934665603ull;  // FNV-1a over every pixel of every frame, in order
    int Frames = 0;
    void Add(const Image& frame) {
        for (uint32_t p : frame.Pixels) {
            Value = (Value ^ p) * 1099511628211ull;
        }
        ++Frames;
    }
};

TEST(WholeRunFrames, EveryFrameOfAScriptedRunIsAsBefore) {
    HeadlessPlatform platform;
    platform.KeepLastFrame = false;
    platform.CaptureFrames = true;
    Game g(platform);
    g.Sheets = testing::SharedSheets();
    RunStartup(g, 77);
    g.RankScore.fill(0);  // any score earns a place: the name entry comes
    // Inside the name entry's own loop: down, right and Shot in turn until the name is done.
    bool naming = false;
    platform.OnPump = [&] {
        if (!naming) return;
        static constexpr int Keys[] = {vk::Down, 0, vk::Right, 0, vk::Z, 0};
        platform.HeldKeys.clear();
        if (const int key = Keys[(platform.Now / 31) % 6]) platform.HeldKeys.insert(key);
    };

    FrameHash hash;
    int pass = 0, playPasses = 0, titleAfter = 0;
    bool played = false;
    for (; pass < 12000; ++pass) {
        platform.HeldKeys.clear();
        const bool inPlay = g.GameMode == mode::Play || g.GameMode == mode::Pause;
        if (inPlay) {
            played = true;
            ++playPasses;
            // Sweeps left and right, fires every third pass, pauses for a while once.
            if ((playPasses / 40) % 2 == 0) platform.HeldKeys.insert(vk::Left);
            else platform.HeldKeys.insert(vk::Right);
            if (playPasses % 3 == 0) platform.HeldKeys.insert(vk::Z);
            if (playPasses == 300 || playPasses == 340) platform.HeldKeys = {g.KeyTable[3]};
        } else if (g.GameMode == mode::Title && !played && pass % 2 == 1 && pass > 400) {
            platform.HeldKeys = {vk::Z};  // START, once the opening has played out
        }
        naming = inPlay;
        RunPass(g);
        for (const Image& frame : platform.Frames) hash.Add(frame);
        platform.Frames.clear();
        if (played && g.GameMode == mode::Title && ++titleAfter == 30) break;  // a while on the title again
    }
    ASSERT_TRUE(played);
    EXPECT_EQ(g.GameMode, mode::Title) << "pass " << pass;
    EXPECT_EQ(hash.Frames, 2353);
    EXPECT_EQ(hash.Value, 0x4e21b42afc1b763full) << std::hex << "now 0x" << hash.Value;
}

}  // namespace
}  // namespace nova
