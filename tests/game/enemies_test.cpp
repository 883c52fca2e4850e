// The enemies: how each type starts, moves, leaves and is replaced, fires, and rams the ship.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "game/enemies.h"
#include "game/shots.h"
#include "support/game_fixture.h"
#include "support/play_helpers.h"

namespace nova {
namespace {

using testing::PlaceEnemy;

using EnemiesTest = testing::WaveRunningTest;

// InitEnemy is run on a slot that still holds odd values, so the checks cover what it resets as
// well as what it sets. A request is not always the stored type: 98 and 99 both become type 15 and
// differ in where they start.
TEST_F(EnemiesTest, FixedTypesStartWithTheirTableValues) {
    struct Case {
        int16_t requested, difficulty, stage;
        int slot;
        int16_t type, size, sprite, hp, points;
        std::array<int16_t, 4> param;  // FireReady, FirePattern, FireChance, ReloadFrames
        double x, y, dx, dy;
    };
    const Case cases[] = {
        {10, 0, 1, 0, 10, 64, 5, 100, 0, {1, 0, 30, 6}, 208, -80, 0, 10},
        {100, 0, 5, 0, 100, 64, 6, 95, 0, {1, 0, 50, 15}, 208, -60, 0, 5},
        {15, 0, 1, 1, 15, 32, 3, 60, 300, {1, 1, 20, 20}, 500, 192, -10, 0},
        {98, 1, 5, 1, 15, 32, 3, 60, 300, {1, 1, 20, 20}, -50, 192, 10, 0},   // HARD companion
        {99, 2, 5, 1, 15, 32, 3, 60, 300, {1, 0, 30, 15}, -100, 192, 10, 0},  // EXPERT companion
    };
    for (const Case& c : cases) {
        g.Difficulty = c.difficulty;
        g.Stage = c.stage;
        EnemySlot& e = g.Enemies[c.slot];
        e.Param.fill(7);  // whatever the slot held before
        e.AnimFrame = 3;
        e.DY = 99;
        InitEnemy(g, c.slot, c.requested);
        SCOPED_TRACE(c.requested);
        EXPECT_EQ(e.Type, c.type);
        EXPECT_EQ(e.Active, 1);
        EXPECT_EQ(e.Width, c.size);
        EXPECT_EQ(e.Height, c.size);
        EXPECT_EQ(e.Sprite, c.sprite);
        EXPECT_EQ(e.HP, c.hp);
        EXPECT_EQ(e.Points, c.points);
        EXPECT_EQ(e.AnimFrame, 0);
        // The loop relies on FireReady, FirePattern, FireChance and ReloadFrames being entries 0
        // to 3; renumbering them in ep means reordering Case::param too.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(e.Param[i], c.param[i]) << i;
        EXPECT_EQ(e.Param[ep::ReloadCounter], 0);
        EXPECT_EQ(e.Param[ep::BossPhase], c.requested == 100 ? 1 : 0);  // set for the last boss, unused
        EXPECT_EQ(e.Param[ep::LastBossPhase], 0);
        EXPECT_EQ(e.Param[ep::HitFlash], 0);
        EXPECT_EQ(e.X, c.x);
        EXPECT_EQ(e.Y, c.y);
        EXPECT_EQ(e.DX, c.dx);
        EXPECT_EQ(e.DY, c.dy);
    }
}

// These starts are random, so ranges are checked over many draws. The type follows the parity of n
// and the frame changes halfway, which gives 75 draws for each type on each side of frame 1600.
TEST_F(EnemiesTest, RegularEnemiesStartAboveTheFieldOnTheGrid) {
    bool swervesLeft = false, swervesRight = false;
    for (int n = 0; n < 300; ++n) {
        const int16_t type = static_cast<int16_t>(1 + n % 2);
        g.StageFrame = n < 150 ? 1599 : 1600;
        InitEnemy(g, 2, type);
        const EnemySlot& e = g.Enemies[2];
        // Multiples of 16 from 0 to 464 give 30 columns, and an enemy 16 wide in the last one ends
        // at 480, the right edge.
        ASSERT_EQ(std::fmod(e.X, 16), 0);
        ASSERT_GE(e.X, 0);
        ASSERT_LE(e.X, 464);
        ASSERT_TRUE(e.Y == -16 || e.Y == -32 || e.Y == -48 || e.Y == -64) << e.Y;
        ASSERT_GE(e.DY, 10);
        ASSERT_LE(e.DY, 17);
        ASSERT_EQ(e.Width, 16);
        ASSERT_EQ(e.HP, 1);
        // Started once the last boss is there: worth nothing, drawn differently.
        ASSERT_EQ(e.Points, n < 150 ? 10 : 0);
        ASSERT_EQ(e.Sprite, n < 150 ? 1 : 7);
        if (type == 1) {
            ASSERT_EQ(e.DX, 0);
        } else {
            ASSERT_GE(std::fabs(e.DX), 5);
            ASSERT_LE(std::fabs(e.DX), 10);
            swervesLeft |= e.DX < 0;
            swervesRight |= e.DX > 0;
        }
    }
    EXPECT_TRUE(swervesLeft && swervesRight);
}

// The side of entry and the firing pattern are both random, and 200 draws per stage should show
// each outcome. The random pattern reloads in 11 frames in stage 1 and 7 in stage 5, the aimed one
// in 8 and 4.
TEST_F(EnemiesTest, SpecialEnemyEntersFromEitherSideAndReloadsFasterInLaterStages) {
    for (int16_t stage : {1, 5}) {
        g.Stage = stage;
        bool fromLeft = false, fromRight = false, random = false, aimed = false;
        for (int n = 0; n < 200; ++n) {
            InitEnemy(g, 3, 3);
            const EnemySlot& e = g.Enemies[3];
            ASSERT_EQ(e.Width, 32);
            ASSERT_EQ(e.Points, 20);
            ASSERT_EQ(e.Sprite, 2);
            ASSERT_EQ(e.DY, 0);
            ASSERT_EQ(std::fmod(e.Y, 32), 0);
            ASSERT_GE(e.Y, 64);
            ASSERT_LE(e.Y, 224);
            ASSERT_GE(std::fabs(e.DX), 10);
            ASSERT_LE(std::fabs(e.DX), 15);
            if (e.X == -16) {
                ASSERT_GT(e.DX, 0);
                fromLeft = true;
            } else {
                ASSERT_EQ(e.X, 480);
                ASSERT_LT(e.DX, 0);
                fromRight = true;
            }
            ASSERT_EQ(e.Param[ep::FireReady], 1);
            if (e.Param[ep::FirePattern] == 0) {
                ASSERT_EQ(e.Param[ep::FireChance], 30);
                ASSERT_EQ(e.Param[ep::ReloadFrames], 12 - stage);
                random = true;
            } else {
                ASSERT_EQ(e.Param[ep::FirePattern], 1);
                ASSERT_EQ(e.Param[ep::FireChance], 25);
                ASSERT_EQ(e.Param[ep::ReloadFrames], 9 - stage);
                aimed = true;
            }
        }
        EXPECT_TRUE(fromLeft && fromRight && random && aimed) << stage;
    }
}

TEST_F(EnemiesTest, BossGroupPutsEachEscortAtItsStart) {
    struct Start {
        double x, y, dx;
        // True for pattern 0, which fires at random with chance 30 and reload 15; false for
        // pattern 1, the aimed one, with 20 and 20.
        bool random;
    };
    struct Row {
        int16_t difficulty, stage;
        std::vector<Start> escorts;
    };
    // The escort at index i of a row belongs in slot i + 1, because slot 0 holds the boss. Some
    // start at -60 with DX -10, flying away from the field; that works because an escort outside
    // the field is turned back on its next update.
    const Row rows[] = {
        {0, 1, {{500, 192, -10, false}}},
        {0, 2, {{-60, 96, 10, false}, {500, 192, -8, false}}},
        {0, 3, {{-60, 96, 8, true}, {500, 192, -10, false}, {-60, 192, 10, false}}},
        {0, 4, {{-60, 96, 8, true}, {-60, 192, -10, false}, {500, 192, -8, false}, {500, 96, -10, false}}},
        {1, 1, {{-60, 192, 10, false}, {500, 192, -10, true}}},
        {1, 2, {{-60, 192, 10, false}, {500, 192, -10, false}, {-60, 96, 8, true}}},
        {1, 3, {{-50, 192, 10, false}, {-100, 192, 10, false}, {-150, 192, 10, true}, {-200, 192, 10, false}}},
        {1, 4, {{-60, 96, 8, true}, {-60, 192, -10, false}, {500, 192, -8, false}, {500, 192, -10, false}}},
        {2, 1, {{-60, 96, 8, true}, {500, 192, -10, false}, {-60, 192, 10, false}}},
        {2, 2, {{500, 96, -10, true}, {550, 96, -10, false}, {-50, 192, 10, false}, {-100, 192, 10, false}}},
        {2, 3, {{-50, 192, 10, true}, {-100, 224, 10, false}, {-150, 256, 10, false}, {-200, 288, 10, false}}},
        {2, 4, {{-60, 192, -10, false}, {500, 288, -8, false}, {500, 192, -10, false}, {-60, 288, 8, false}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "difficulty " << r.difficulty << " stage " << r.stage);
        // Without this, escorts of one row would still fill slots that the next row leaves empty,
        // such as slots 3 and 4 at difficulty 1 stage 1 after difficulty 0 stage 4.
        g.Enemies.fill({});
        g.Difficulty = r.difficulty;
        g.Stage = r.stage;
        SetupStage(g, r.stage);
        SpawnBossGroup(g, r.stage);
        EXPECT_EQ(g.Enemies[0].Type, 10);
        for (int slot = 1; slot <= 4; ++slot) {
            const EnemySlot& e = g.Enemies[slot];
            if (slot > static_cast<int>(r.escorts.size())) {
                EXPECT_EQ(e.Active, 0) << slot;
                continue;
            }
            const Start& s = r.escorts[slot - 1];
            EXPECT_EQ(e.Type, 15) << slot;
            EXPECT_EQ(e.X, s.x) << slot;
            EXPECT_EQ(e.Y, s.y) << slot;
            EXPECT_EQ(e.DX, s.dx) << slot;
            EXPECT_EQ(e.DY, 0) << slot;
            EXPECT_EQ(e.Param[ep::FirePattern], s.random ? 0 : 1) << slot;
            EXPECT_EQ(e.Param[ep::FireChance], s.random ? 30 : 20) << slot;
            EXPECT_EQ(e.Param[ep::ReloadFrames], s.random ? 15 : 20) << slot;
        }
    }
}

// Difficulty 0 leaves the last boss alone, 1 adds the aimed companion (request 98) and 2 the one
// that fires at random (request 99). The companion sits in slot 1, and slot 2 stays empty at all
// three.
TEST_F(EnemiesTest, LastBossHasACompanionOnlyAboveNormal) {
    for (int16_t d : {0, 1, 2}) {
        g.Enemies.fill({});
        g.Difficulty = d;
        g.Stage = 5;
        SpawnBossGroup(g, 5);
        EXPECT_EQ(g.Enemies[0].Type, 100) << d;
        EXPECT_EQ(g.Enemies[1].Active, d == 0 ? 0 : 1) << d;
        if (d > 0) {
            EXPECT_EQ(g.Enemies[1].Type, 15) << d;
            EXPECT_EQ(g.Enemies[1].Param[ep::FirePattern], d == 1 ? 1 : 0) << d;
        }
        EXPECT_EQ(g.Enemies[2].Active, 0) << d;
    }
}

// The sideways step is made first and then checked against 0 and 464. From 460 a step of 6 gives
// 466, so the enemy is set to 464 and DX becomes -6. Standing exactly on 464 is not past the edge.
// The fall of 12 goes on whether or not it turns.
TEST_F(EnemiesTest, FallingEnemiesTurnBackAtTheSides) {
    struct Case {
        double x, dx, x1, dx1;
    };
    const Case cases[] = {
        {460, 6, 464, -6},  // past the right edge: set back and turned
        {464, 0, 464, 0},
        {3, -5, 0, 5},      // past the left edge
        {100, 5, 105, 5},
    };
    for (const Case& c : cases) {
        EnemySlot& e = PlaceEnemy(g, 1, 2, c.x, 100);
        e.DX = c.dx;
        e.DY = 12;
        UpdateEnemy(g, 1, 2);
        EXPECT_EQ(e.X, c.x1) << c.x << " " << c.dx;
        EXPECT_EQ(e.DX, c.dx1) << c.x << " " << c.dx;
        EXPECT_EQ(e.Y, 112) << c.x;
    }
}

// The picture is 0 up to update 3, 1 from update 4, 3 from update 12 and 0 again at update 16.
// Seventeen updates go just past that wrap.
TEST_F(EnemiesTest, FallingEnemyShowsEachPictureForFourFrames) {
    PlaceEnemy(g, 1, 1, 100, 100);
    for (int n = 1; n <= 17; ++n) {
        UpdateEnemy(g, 1, 1);
        ASSERT_EQ(g.Enemies[1].AnimFrame, (n / 4) % 4) << n;
    }
}

// An enemy that has left the field gives its slot back to the wave: a new enemy during the waves,
// nothing once the boss approaches in stages 1 to 4, and still new ones in stage 5.
TEST_F(EnemiesTest, DepartedEnemiesAreReplacedWhileTheWaveRuns) {
    struct Case {
        const char* name;
        int16_t type;
        double x, y, dx, dy;
        bool leaves;
    };
    // Positions are those before the update's step. Falling from 470 by 11 gives 481 and leaves,
    // from 469 it gives 480 and stays. On the right the heading counts as well: 470 + 12 = 482
    // leaves, while 495 - 10 = 485 stays because the enemy is still flying in.
    const Case cases[] = {
        {"falls below the field", 1, 100, 470, 0, 11, true},
        {"still on the field", 1, 100, 469, 0, 11, false},
        {"crosses out to the left", 3, -10, 100, -12, 0, true},
        {"just entered from the right", 3, 480, 100, -12, 0, false},
        {"crosses out to the right", 3, 470, 100, 12, 0, true},
        {"right of the field but heading in", 3, 495, 100, -10, 0, false},
    };
    for (const Case& c : cases) {
        for (int16_t stage : {1, 5}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", stage " << stage);
            g.Stage = stage;
            g.WaveControl[wave::SpecialDue] = 0;
            g.StageFrame = 1550;  // the boss approaches
            EnemySlot& e = PlaceEnemy(g, 4, c.type, c.x, c.y);
            e.DX = c.dx;
            e.DY = c.dy;
            e.Points = 555;  // a mark that any new enemy overwrites
            UpdateEnemy(g, 4, c.type);
            if (!c.leaves) {
                EXPECT_EQ(e.Active, 1);
                EXPECT_EQ(e.Points, 555);
            } else if (stage == 1) {
                EXPECT_EQ(e.Active, 0);
            } else {
                EXPECT_EQ(e.Active, 1);
                EXPECT_NE(e.Points, 555);
                EXPECT_LE(e.Type, 2);  // no special enemies from frame 1500 on
            }
        }
    }
}

// An escort steps first and then turns if it is outside: from -60 with DX -10 it reaches -70 and
// only then gets DX 10. Unlike the falling enemies it is not set back to the edge.
TEST_F(EnemiesTest, EscortOutsideTheFieldTurnsBackAndNeverLeaves) {
    g.Difficulty = 2;
    g.Stage = 4;
    InitEnemy(g, 1, 15);  // starts at -60 heading left
    EnemySlot& e = g.Enemies[1];
    UpdateEnemy(g, 1, 15);
    EXPECT_EQ(e.X, -70);
    EXPECT_EQ(e.DX, 10);
    double minX = e.X, maxX = e.X;
    for (int n = 0; n < 300; ++n) {
        UpdateEnemy(g, 1, 15);
        ASSERT_EQ(e.Active, 1);
        minX = std::min(minX, e.X);
        maxX = std::max(maxX, e.X);
    }
    // Steps of 10 from -70 land on 440 and then 450, the first position past 448, where an escort
    // 32 wide touches the right edge.
    EXPECT_EQ(maxX, 450);  // turns once past 448
    EXPECT_EQ(e.Y, 192);
}

// The descent ends by setting Y to 128 exactly. Type 10 goes from -80 by 10 to 120 after 20
// updates and would reach 130 on the 21st; type 100 goes from -60 by 5 to 125 after 37 and would
// reach 130 on the 38th. The sweep then runs around X 208.
TEST_F(EnemiesTest, BossesDescendToTheirHeightThenSweepOnASine) {
    struct Case {
        int16_t type;
        int16_t stage;
        int descent;       // updates until the sweep height
        // The two bosses keep their phase in different entries. For type 100 it has to be
        // LastBossPhase, since BossPhase is already 1 when that boss is initialised and would fail
        // the check for 0 during the descent.
        int phaseParam;
        double amplitude;  // px
        int swing;         // updates per full swing
    };
    const Case cases[] = {
        {10, 1, 21, ep::BossPhase, 210, 140},
        {100, 5, 38, ep::LastBossPhase, 200, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        g.Stage = c.stage;
        InitEnemy(g, 0, c.type);
        EnemySlot& e = g.Enemies[0];
        e.Param[ep::FireChance] = 0;  // keep it quiet
        for (int n = 1; n < c.descent; ++n) {
            UpdateEnemy(g, 0, c.type);
            ASSERT_LT(e.Y, 128) << n;
            ASSERT_EQ(e.Param[c.phaseParam], 0) << n;
        }
        UpdateEnemy(g, 0, c.type);
        EXPECT_EQ(e.Y, 128);
        EXPECT_EQ(e.DY, 0);
        EXPECT_EQ(e.Param[c.phaseParam], 1);
        EXPECT_EQ(e.X, 208);
        EXPECT_NEAR(std::fabs(g.BossAngleStep), 2 * std::numbers::pi / c.swing, 1e-12);

        double minX = e.X, maxX = e.X;
        for (int n = 0; n < c.swing; ++n) {
            UpdateEnemy(g, 0, c.type);
            ASSERT_EQ(e.DX, std::round(e.DX)) << n;  // whole steps
            // A sine changes fastest by amplitude times angle step: 210 * 2 * pi / 140 is about
            // 9.4, so no whole step may exceed 10; for the last boss it is about 12.6, so 13.
            ASSERT_LE(std::fabs(e.DX), std::ceil(c.amplitude * std::fabs(g.BossAngleStep))) << n;
            if (n == 0) {
                // From pi the sine falls as the angle grows, so a positive step takes the boss
                // left first. The curve is steepest there, which keeps the first rounded step well
                // away from 0.
                EXPECT_EQ(e.DX < 0, g.BossAngleStep > 0);  // starts down the sine from pi
            }
            minX = std::min(minX, e.X);
            maxX = std::max(maxX, e.X);
            ASSERT_EQ(e.Y, 128);
        }
        EXPECT_NEAR(minX, 208 - c.amplitude, 4);
        EXPECT_NEAR(maxX, 208 + c.amplitude, 4);
        EXPECT_NEAR(e.X, 208, 4);  // rounding lets it drift a little per swing
    }
}

// Runs the 21 updates of the descent with each of 20 seeds, as the sign of BossAngleStep has to be
// settled once the sweep height is reached. A positive step means a sweep that begins to the left.
TEST_F(EnemiesTest, BossSweepStartsInEitherDirection) {
    bool left = false, right = false;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        g.Random.Seed(seed);
        InitEnemy(g, 0, 10);
        for (int n = 0; n < 21; ++n) UpdateEnemy(g, 0, 10);
        left |= g.BossAngleStep > 0;
        right |= g.BossAngleStep < 0;
    }
    EXPECT_TRUE(left && right);
}

// Frames between two shots of an enemy that stands still with the ship in its sights.
TEST_F(EnemiesTest, FiringWaitsForTheReload) {
    struct Case {
        const char* name;
        int16_t type, stage, pattern;
        double x;  // the ship's centre is at 250
        int period;  // 0: never fires
    };
    // Each period is ReloadFrames + 1, the frame of the shot plus the reload: the special enemy
    // with the random pattern in stage 5 has 12 - 5 = 7 and fires every 8 updates, the escort has
    // 20 and fires every 21. For an aiming enemy FireChance acts as a distance, not a chance: with
    // 25, an offset of 24.5 still fires and 25 does not.
    const Case cases[] = {
        {"special, random, stage 5", 3, 5, 0, 100, 8},
        {"special, aimed, stage 5", 3, 5, 1, 218, 5},
        {"special, aimed, stage 1", 3, 1, 1, 218, 9},
        {"special, aimed, just within", 3, 1, 1, 218 + 24.5, 9},
        {"special, aimed, out of line", 3, 1, 1, 218 + 25, 0},
        {"escort, aimed", 15, 1, 1, 218, 21},
        {"boss, random", 10, 1, 0, 100, 7},
        {"last boss, random", 100, 5, 0, 100, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.Stage = c.stage;
        g.EnemyShots.fill({});
        g.PlayerX = 234;
        EnemySlot& e = PlaceEnemy(g, 2, c.type, c.x, 100);
        if (c.type == 10 || c.type == 100) {  // sweeping, but with no step: it stands still
            e.Param[c.type == 10 ? ep::BossPhase : ep::LastBossPhase] = 1;
            g.BossAngleStep = 0;
        }
        e.Param[ep::FirePattern] = c.pattern;
        e.Param[ep::ReloadFrames] = c.type == 3 ? static_cast<int16_t>((c.pattern == 0 ? 12 : 9) - c.stage)
                                                : e.Param[ep::ReloadFrames];
        if (c.pattern == 0) e.Param[ep::FireChance] = 100;  // fires whenever it may
        if (c.pattern == 1) e.Param[ep::FireChance] = c.type == 3 ? 25 : 20;
        std::vector<int> firedAt;
        for (int n = 1; n <= 60; ++n) {
            const int before = testing::CountActive(g.EnemyShots);
            UpdateEnemy(g, 2, c.type);
            if (testing::CountActive(g.EnemyShots) > before) firedAt.push_back(n);
            g.EnemyShots.fill({});
        }
        if (c.period == 0) {
            EXPECT_TRUE(firedAt.empty());
            continue;
        }
        ASSERT_GE(firedAt.size(), 2u);
        // The placed enemy is ready at once, so it fires on update 1. With the longest period, 21,
        // the shots fall on 1, 22 and 43, which leaves two gaps to measure within 60 updates.
        EXPECT_EQ(firedAt[0], 1);
        for (size_t i = 1; i < firedAt.size(); ++i) EXPECT_EQ(firedAt[i] - firedAt[i - 1], c.period) << i;
    }
}

// Contact is judged from the enemy's top left corner and not from its size. Around the centred
// position (208, 428) the hits reach 10.5 px to either side, 197.5 to 218.5, while 197 and 219
// miss; 11 px up or down misses too. A boss at (170, 390) therefore covers the ship without harm,
// and at (205, 425) it kills.
TEST_F(EnemiesTest, BodyContactUsesTheSameSmallSquareForEveryEnemy) {
    struct Case {
        const char* name;
        int16_t type;
        double x, y;  // the ship is at (200, 420)
        bool kills;
    };
    const Case cases[] = {
        {"centred on the ship", 1, 208, 428, true},
        {"just clear on the left", 1, 197, 428, false},
        {"just touching on the left", 1, 197.5, 428, true},
        {"just clear on the right", 1, 219, 428, false},
        {"just touching on the right", 1, 218.5, 428, true},
        {"just clear above", 1, 208, 417, false},
        {"just clear below", 1, 208, 439, false},
        {"escort with its corner on the ship", 15, 200, 420, true},
        {"boss covering the ship but not with its corner", 10, 170, 390, false},
        {"boss with its corner on the ship", 10, 205, 425, true},
    };
    for (const Case& c : cases) {
        for (bool invincible : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (invincible ? ", invincible" : ""));
            SetUp();
            testing::PutShipInPlay(g, 200, invincible);
            platform.SoundsPlayed.clear();
            EnemySlot& e = PlaceEnemy(g, 1, c.type, c.x, c.y);
            // The enemy must not fire, so that contact alone can destroy the ship.
            e.Param[ep::FireChance] = 0;
            e.Param[ep::FireReady] = 0;
            if (c.type == 10) {  // sweeping, but with no step: it stands still
                e.Param[ep::BossPhase] = 1;
                g.BossAngleStep = 0;
            }
            UpdateEnemy(g, 1, c.type);
            const bool killed = c.kills && !invincible;
            EXPECT_EQ(g.PlayerState, killed ? state::Destroyed : state::Alive);
            EXPECT_EQ(g.PlayerY, killed ? 550 : 420);
            EXPECT_EQ(e.Active, 1);  // the enemy is not harmed
        }
    }
}

}  // namespace
}  // namespace nova
