// Random games kept as replays, so that another build of the game (another compiler, another C
// library: the Windows build under Wine) can be shown to play every one of them the same, pass
// for pass. tests/windows/run-windows-tests.sh makes them with
//   NOVA_RANDOM_REPLAYS_OUT=FOLDER NOVA_RANDOM_REPLAYS=300 [NOVA_RANDOM_REPLAYS_FROM=0] novaray_tests
//     --gtest_filter=RandomReplays.DISABLED_Record --gtest_also_run_disabled_tests
// (games FROM to FROM + count - 1, so that several processes can share the work) and checks
// each with both builds' --verify.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/random.h"
#include "platform/files.h"
#include "replay/replay_session.h"
#include "replay/scripted_pilot.h"

namespace nova {
namespace {

// A pilot between the scripted one (which gets through bosses, so that their sweep is played)
// and random hands (which try what no script does: pausing, standing still, charging), mixed in
// a share of passes that differs from game to game.
class MixedPilot {
public:
    explicit MixedPilot(uint64_t seed) {
        rng_.Seed(seed);
        randomShare_ = 0.1 + 0.6 * rng_.NextUnit();
    }
    void operator()(Game& g, HeadlessPlatform& p, int pass) {
        if (pass % 8 == 0) steering_ = rng_.NextUnit() < randomShare_;
        if (!steering_) {
            testing::ScriptedPilot(g, p, pass);
        } else {
            p.HeldKeys.clear();
            for (int key : {vk::Left, vk::Right, vk::Up, vk::Down})
                if (rng_.NextUnit() < 0.25) p.HeldKeys.insert(key);
            if (rng_.NextUnit() < 0.6) p.HeldKeys.insert(vk::Z);
        }
        if (rng_.NextUnit() < 0.002) p.HeldKeys.insert(vk::Shift);  // a pause now and then
    }

private:
    Rng rng_;
    double randomShare_ = 0;
    bool steering_ = false;
};

TEST(RandomReplays, DISABLED_Record) {
    const char* out = std::getenv("NOVA_RANDOM_REPLAYS_OUT");
    if (out == nullptr || *out == '\0') GTEST_SKIP() << "NOVA_RANDOM_REPLAYS_OUT names the folder to write to";
    const char* count = std::getenv("NOVA_RANDOM_REPLAYS");
    const int games = count ? std::atoi(count) : 300;
    const char* from = std::getenv("NOVA_RANDOM_REPLAYS_FROM");
    const int first = from ? std::atoi(from) : 0;
    const std::filesystem::path folder(out);
    std::filesystem::create_directories(folder);
    int pastTheFirstBoss = 0;
    for (int i = first; i < first + games; ++i) {
        const uint64_t seed = 0x5EED0000u + static_cast<uint64_t>(i);
        testing::ReplaySession s(seed);
        s.g.Difficulty = static_cast<int16_t>(i % 3);
        s.StartFromTitle();
        const testing::RecordedGame game = s.Play(MixedPilot(seed * 7919), 60000);
        ASSERT_FALSE(game.Bytes.empty()) << "game " << i << " left no replay";
        char name[32];
        std::snprintf(name, sizeof name, "random-%03d.nrr", i);
        ASSERT_NE(SaveFile(folder / name, game.Bytes), SaveOutcome::Skipped) << name;
        if (game.Replay.Stage >= 2) ++pastTheFirstBoss;
    }
    std::printf("random replays: %d games, %d of them past the first boss\n", games, pastTheFirstBoss);
}

}  // namespace
}  // namespace nova
