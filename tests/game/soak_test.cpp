// Whole games under random hands: whatever is pressed, the game's books stay balanced every frame.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <set>
#include <tuple>
#include <vector>

#include "support/game_fixture.h"
#include "support/play_helpers.h"

namespace nova {
namespace {

auto Fields(const EnemySlot& e) {
    return std::tie(e.X, e.Y, e.DX, e.DY, e.Width, e.Height, e.Sprite, e.Active, e.HP, e.Points, e.Type,
                    e.AnimFrame, e.Param);
}
auto Fields(const ShotSlot& s) {
    return std::tie(s.X, s.Y, s.Width, s.Height, s.DX, s.DY, s.Sprite, s.Active, s.Kind, s.Damage, s.Work,
                    s.AnimFrame);
}
auto Fields(const EnemyShotSlot& s) {
    return std::tie(s.X, s.Y, s.Width, s.Height, s.DX, s.DY, s.Sprite, s.Active, s.Kind);
}
auto Fields(const EffectSlot& f) {
    return std::tie(f.X, f.Y, f.DX, f.DY, f.Width, f.Height, f.Sprite, f.Param, f.Kind, f.Active, f.Frame);
}

// Random hands: each key flips now and then, the shot button most often, the pause rarely. Aiming
// hands also lean towards the first enemy in the field on most frames.
class RandomHands {
public:
    explicit RandomHands(uint64_t seed, const Game* aimAt = nullptr) : aimAt_(aimAt) {
        rng_.Seed(seed);
        if (aimAt_) keys_[2].flipChance = 0.6;  // and tap the shot button faster
    }
    std::set<int> Next() {
        for (Key& k : keys_) {
            if (rng_.NextUnit() < k.flipChance) k.held = !k.held;
        }
        std::set<int> held;
        for (const Key& k : keys_)
            if (k.held) held.insert(k.code);
        if (aimAt_ && rng_.NextUnit() < 0.7) Aim(held);
        return held;
    }

private:
    void Aim(std::set<int>& held) const {
        const Game& g = *aimAt_;
        for (int i = 0; i < g.WaveSize && i < EnemyCount; ++i) {
            const EnemySlot& e = g.Enemies[i];
            if (e.Active == 0 || e.Y < 0) continue;
            const double target = e.X + e.Width / 2.0, centre = g.PlayerX + 16;
            held.erase(vk::Left);
            held.erase(vk::Right);
            if (centre < target - 6) held.insert(vk::Right);
            if (centre > target + 6) held.insert(vk::Left);
            return;
        }
    }
    struct Key {
        int code;
        double flipChance;
        bool held;
    };
    Rng rng_;
    const Game* aimAt_;
    std::array<Key, 5> keys_ = {{
        {vk::Left, 0.08, false},
        {vk::Right, 0.08, false},
        {vk::Z, 0.3, false},
        {vk::Shift, 0.004, false},
        {vk::Up, 0.05, false},
    }};
};

struct SoakGame {
    uint64_t seed;
    int16_t difficulty;
    int16_t startStage;  // later stages are joined just before their boss comes
    int16_t startScore;  // near the cap, so the last extra ships and the cap come into play
    bool aims;           // aiming hands get more ships, enough to wear a boss down
};

struct SoakRun {
    int frames = 0;
    int stagesCleared = 0;
    bool ended = false;  // back at the title, or at the ending
};

SoakRun PlayRandomGame(testing::HeadlessGame& h, const SoakGame& s, int frameBudget,
                       testing::Drawing drawing = testing::Drawing::Off) {
    Game& g = h.g;
    testing::StartGame(g, s.difficulty, s.seed);
    if (s.startStage > 1) {
        g.Stage = s.startStage;
        SetupStage(g, s.startStage);
        g.StageFrame = 1400;
    }
    g.Score = s.startScore;
    g.ExtendLevel = static_cast<int16_t>(1 + s.startScore / 1000);
    if (s.aims) g.Lives = 30;
    RandomHands hands(s.seed * 7919 + 1, s.aims ? &g : nullptr);
    SoakRun run;
    for (; run.frames < frameBudget; ++run.frames) {
        const int waveSize = g.WaveSize;
        const int16_t stage = g.Stage;
        std::array<EnemySlot, EnemyCount> before = g.Enemies;
        h.platform.HeldKeys = hands.Next();
        const bool goesOn = testing::StepGame(g, drawing);
        run.stagesCleared += g.Stage - stage;
        if (!goesOn) {
            run.ended = true;
            break;
        }
        SCOPED_TRACE(::testing::Message() << "seed " << s.seed << ", frame " << run.frames);
        EXPECT_EQ(g.ShotsAlive, testing::CountActive(g.PlayerShots));
        EXPECT_GE(g.Score, 0);
        EXPECT_LE(g.Score, 30000);
        EXPECT_GE(g.Lives, 0);
        EXPECT_GE(g.PlayerX, 0);
        EXPECT_LE(g.PlayerX, 448);
        for (int i = waveSize; i < EnemyCount; ++i) {
            EXPECT_TRUE(Fields(g.Enemies[i]) == Fields(before[i])) << "enemy slot " << i;
        }
        if (::testing::Test::HasFailure()) break;
        if (g.GameMode == mode::Ending) {  // beaten; the whole-game test plays the ending out
            run.ended = true;
            break;
        }
    }
    return run;
}

// Everything play decides, leaving out the drawer's own counters.
void ExpectSamePlay(Game& a, Game& b) {
    EXPECT_EQ(a.GameMode, b.GameMode);
    EXPECT_EQ(std::tie(a.PlayerX, a.PlayerY, a.PlayerDX, a.PlayerTilt, a.PlayerState, a.Invincible),
              std::tie(b.PlayerX, b.PlayerY, b.PlayerDX, b.PlayerTilt, b.PlayerState, b.Invincible));
    EXPECT_EQ(std::tie(a.ShotsAlive, a.ShotCooldown, a.ChargeCount, a.Score, a.Lives, a.ExtendLevel, a.Stage),
              std::tie(b.ShotsAlive, b.ShotCooldown, b.ChargeCount, b.Score, b.Lives, b.ExtendLevel, b.Stage));
    EXPECT_EQ(std::tie(a.StageFrame, a.WaveSize, a.WaveControl, a.ScrollOn, a.SoundLock, a.BossAngle, a.BossAngleStep),
              std::tie(b.StageFrame, b.WaveSize, b.WaveControl, b.ScrollOn, b.SoundLock, b.BossAngle, b.BossAngleStep));
    EXPECT_EQ(a.KeyPrev, b.KeyPrev);
    for (int t : {tmr::ChargeReady, tmr::GameOverTimer, tmr::InvincibleTimer}) EXPECT_EQ(a.Timers[t], b.Timers[t]);
    for (int i = 0; i < EnemyCount; ++i) {
        EnemySlot ea = a.Enemies[i], eb = b.Enemies[i];
        ea.Param[ep::HitFlash] = eb.Param[ep::HitFlash] = 0;
        EXPECT_TRUE(Fields(ea) == Fields(eb)) << "enemy " << i;
    }
    for (int i = 0; i < PlayerShotCount; ++i) EXPECT_TRUE(Fields(a.PlayerShots[i]) == Fields(b.PlayerShots[i])) << i;
    for (int i = 0; i < EnemyShotCount; ++i) EXPECT_TRUE(Fields(a.EnemyShots[i]) == Fields(b.EnemyShots[i])) << i;
    for (int i = 0; i < EffectCount; ++i) EXPECT_TRUE(Fields(a.Effects[i]) == Fields(b.Effects[i])) << i;
    EXPECT_EQ(a.Random.NextU32(), b.Random.NextU32());  // the same number of draws so far
    EXPECT_EQ(a.platform.Clock(), b.platform.Clock());
}

// The long runs below leave the drawing out; this keeps that frame in step with the real one.
TEST(SoakTest, UndrawnPlayFrameKeepsInStepWithTheRealOne) {
    struct Stretch {
        int16_t stage, stageFrame;
        int frames;
    };
    // The intro and the wave's start; the halt, the boss group and the held clock of stage 4.
    for (const Stretch& s : {Stretch{1, -200, 400}, Stretch{4, 1450, 300}}) {
        testing::HeadlessGame drawn, undrawn;
        for (testing::HeadlessGame* h : {&drawn, &undrawn}) {
            testing::StartGame(h->g, 2, 99);
            h->g.Stage = s.stage;
            SetupStage(h->g, s.stage);
            h->g.StageFrame = s.stageFrame;
        }
        RandomHands hands(5);
        for (int f = 0; f < s.frames; ++f) {
            drawn.platform.HeldKeys = undrawn.platform.HeldKeys = hands.Next();
            testing::StepGame(drawn.g, testing::Drawing::On);
            testing::StepGame(undrawn.g, testing::Drawing::Off);
            SCOPED_TRACE(::testing::Message() << "stage " << s.stage << ", frame " << f);
            ExpectSamePlay(drawn.g, undrawn.g);
            ASSERT_FALSE(::testing::Test::HasFailure());
        }
    }
}

TEST(SoakTest, RandomGamesKeepEveryCountTrue) {
    std::vector<SoakGame> games;
    for (uint64_t n = 0; n < 32; ++n) {
        games.push_back({100 + n, static_cast<int16_t>(n % 3), static_cast<int16_t>(1 + n % 5),
                         static_cast<int16_t>(n % 4 == 3 ? 28000 + 100 * (n % 7) : 0), n % 2 == 1});
    }
    int ended = 0, cleared = 0;
    for (const SoakGame& s : games) {
        testing::HeadlessGame h;
        const SoakRun run = PlayRandomGame(h, s, 5000);
        ASSERT_FALSE(::testing::Test::HasFailure()) << "seed " << s.seed;
        ended += run.ended ? 1 : 0;
        cleared += run.stagesCleared;
    }
    // The random hands really finished games and beat bosses.
    EXPECT_GE(ended, 10);
    EXPECT_GT(cleared, 0);
}

// `make soak`: random games, one after another, for NOVA_SOAK_SECONDS (under the sanitizers
// there), every second one drawn; the same checks every frame as above.
TEST(SoakTest, DISABLED_TimedRandomGames) {
    const char* secondsText = std::getenv("NOVA_SOAK_SECONDS");
    const int seconds = secondsText ? std::atoi(secondsText) : 60;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long long games = 0, frames = 0, ended = 0, cleared = 0;
    for (uint64_t n = 0; std::chrono::steady_clock::now() < end; ++n) {
        const SoakGame s{1000 + n, static_cast<int16_t>(n % 3), static_cast<int16_t>(1 + n % 5),
                         static_cast<int16_t>(n % 4 == 3 ? 28000 + 100 * (n % 7) : 0), n % 2 == 1};
        testing::HeadlessGame h;
        const SoakRun run = PlayRandomGame(h, s, 20000, n % 2 ? testing::Drawing::On : testing::Drawing::Off);
        ASSERT_FALSE(::testing::Test::HasFailure()) << "seed " << s.seed;
        ++games;
        frames += run.frames;
        ended += run.ended ? 1 : 0;
        cleared += run.stagesCleared;
    }
    std::cout << "soak: " << games << " games, " << frames << " frames in " << seconds << " s; " << ended
              << " games ended, " << cleared << " stages cleared\n";
    EXPECT_GT(games, 0);
}

}  // namespace
}  // namespace nova
