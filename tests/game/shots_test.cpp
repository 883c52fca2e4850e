// Shots and what they do: hits, points, extra ships, the boss's fall and the stage clear, the
// enemies' shots and the ship's end, the explosions and labels, and the sound lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "game/enemies.h"
#include "game/play_frame.h"
#include "game/shots.h"
#include "platform/sound.h"
#include "support/game_fixture.h"
#include "support/play_helpers.h"

namespace nova {
namespace {

using testing::CountActive;
using testing::CountEffects;
using testing::PlaceEnemy;
using testing::PlaceShot;

// An escort with one hit point left, and a shot of `kind` just below it that hits it next update.
EnemySlot& EscortUnderFire(Game& g, int slot, int16_t kind, double x = 100, double y = 200) {
    // The reference stays bound to the slot, which a kill refills, so after the hit it describes
    // the new enemy. The shot starts 30 below and steps 20 up before the test, which puts its top
    // 10 px into the escort.
    EnemySlot& e = PlaceEnemy(g, slot, 15, x, y);
    e.HP = 1;
    PlaceShot(g, kind, x, y + 30);
    return e;
}

class ShotsTest : public testing::WaveRunningTest {
protected:
    void SetUp() override {
        WaveRunningTest::SetUp();
        // Cleared after the base set-up, so a test can compare the full list of sounds with what
        // it caused itself.
        platform.SoundsPlayed.clear();
    }
    const EffectSlot* FindEffect(int16_t kind) const {
        for (const auto& f : g.Effects)
            if (f.Active != 0 && f.Kind == kind) return &f;
        return nullptr;
    }
};

// A normal shot takes 2 hit points from each wave enemy it overlaps and is removed only after the
// whole wave has been looked at, so both escorts drop from 60 to 58. The wave is slots 0 to
// WaveSize - 1; the third escort overlaps too but sits at WaveSize and keeps its 60.
TEST_F(ShotsTest, NormalShotDamagesEveryEnemyItOverlapsAndGoesOnce) {
    EnemySlot& a = PlaceEnemy(g, 1, 15, 100, 200);
    EnemySlot& b = PlaceEnemy(g, 2, 15, 110, 205);
    EnemySlot& above = PlaceEnemy(g, g.WaveSize, 15, 105, 200);  // outside the wave: ignored
    PlaceShot(g, 1, 108, 230);
    UpdatePlayerShots(g);
    EXPECT_EQ(a.HP, 58);
    EXPECT_EQ(b.HP, 58);
    EXPECT_EQ(a.Param[ep::HitFlash], 1);
    EXPECT_EQ(b.Param[ep::HitFlash], 1);
    EXPECT_EQ(above.HP, 60);
    EXPECT_EQ(platform.SoundNumbers(), (std::vector<int>{1, 1}));
    EXPECT_EQ(CountActive(g.PlayerShots), 0);
    EXPECT_EQ(g.ShotsAlive, 0);
}

// A charge shot 32 high moving 20 a frame overlaps a 32-high enemy on 3 or 4 frames, depending on
// where the enemy's rounded top falls.
TEST_F(ShotsTest, ChargeShotPassesThroughTakingOneHitPointPerFrame) {
    struct Case {
        double enemyY;
        int frames;
    };
    // The shot's top passes 228, 208, 188 and 168, and it overlaps while it is less than 32 from
    // the enemy's top. For 200 the distances are 28, 8, 12 and 32, which makes 3 frames; for 198
    // they are 30, 10, 10 and 30, which makes 4. 196.5 rounds to the even 196 and gets 3, 196.6
    // rounds to 197 and gets 4.
    const Case cases[] = {{200, 3}, {198, 4}, {197, 4}, {196.5, 3}, {196.4, 3}, {196.6, 4}};
    for (const Case& c : cases) {
        SetUp();
        EnemySlot& e = PlaceEnemy(g, 1, 15, 100, c.enemyY);
        ShotSlot& s = PlaceShot(g, 2, 84, 428);
        while (s.Active != 0) {
            UpdatePlayerShots(g);
            ASSERT_EQ(s.Work[1], 0);  // never marked as spent
        }
        EXPECT_EQ(60 - e.HP, c.frames) << c.enemyY;
        EXPECT_EQ(g.ShotsAlive, 0);
    }
}

TEST_F(ShotsTest, FullChargeDoublesWhatItDestroysAndShowsTheLabel) {
    struct Case {
        const char* name;
        int16_t shotKind;
        int16_t chargeAtFiring;
        int16_t enemyType;
        int16_t points;  // the enemy's worth
        int16_t score;
        bool label;
    };
    // What counts is the charge stored in the shot, Work[5]: 24 doubles the points and shows the
    // label, 23 does neither. An enemy worth 0 stays at 0 when doubled and gets no label.
    const Case cases[] = {
        {"normal shot on an escort", 1, 0, 15, 300, 300, false},
        {"full charge on an escort", 2, 24, 15, 300, 600, true},
        {"full charge on a regular enemy", 2, 24, 1, 10, 20, true},
        {"charge fired before the charge amount changed", 2, 23, 15, 300, 300, false},
        {"full charge on a late regular enemy", 2, 24, 1, 0, 0, false},
        {"normal shot on a special enemy", 1, 0, 3, 20, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        EnemySlot& e = PlaceEnemy(g, 3, c.enemyType, 100, 200);
        e.HP = 1;
        e.Points = c.points;
        ShotSlot& s = PlaceShot(g, c.shotKind, 100, 230);
        s.Work[5] = c.chargeAtFiring;
        UpdatePlayerShots(g);
        EXPECT_EQ(g.Score, c.score);
        const EffectSlot* label = FindEffect(24);
        ASSERT_EQ(label != nullptr, c.label);
        if (label) {
            EXPECT_EQ(label->X, 100);
            EXPECT_EQ(label->Y, 200);
        }
    }
}

TEST_F(ShotsTest, DestroyedEnemyBurstsWhereItWasAndItsSlotIsRefilled) {
    struct Case {
        int16_t type;
        int16_t burst;
        double burstX, burstY;
    };
    // A burst is 96 px wide and centred on the enemy: 100 + 8 - 48 = 60 for one 16 wide, 100 + 16
    // - 48 = 68 for one 32 wide.
    const Case cases[] = {{1, 1, 60, 160}, {2, 1, 60, 160}, {3, 2, 68, 168}, {15, 2, 68, 168}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        EnemySlot& e = PlaceEnemy(g, 3, c.type, 100, 200);
        e.DX = 3;
        e.DY = c.type == 3 ? 0 : 12;
        e.HP = 1;
        PlaceShot(g, 1, 100, 230);
        UpdatePlayerShots(g);
        EXPECT_EQ(platform.SoundNumbers(), (std::vector<int>{2}));
        // The burst has to take its position and speed before the slot is refilled in the same
        // update; from then on e describes the new enemy.
        const EffectSlot* burst = FindEffect(c.burst);
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(burst->X, c.burstX);
        EXPECT_EQ(burst->Y, c.burstY);
        EXPECT_EQ(burst->DX, 3);  // drifts on as the enemy flew
        EXPECT_EQ(burst->DY, c.type == 3 ? 0 : 12);
        EXPECT_EQ(e.Active, 1);   // a new enemy took the slot
        EXPECT_LT(e.Y, 0);
        EXPECT_LE(e.Type, 2);
    }
}

TEST_F(ShotsTest, ExtraShipOnTheKillThatReachesEachThousandAtMostOnePerKill) {
    struct Case {
        int16_t score, extendLevel, points;
        int16_t scoreAfter;
        bool extra;
    };
    // The next mark is ExtendLevel * 1000, and reaching it exactly is enough: 1990 + 10 = 2000 at
    // level 2 brings a ship. A kill raises the level by one at most, so 2900 + 300 = 3200 goes
    // from 2 to 3 and leaves the mark at 3000 for the next kill. At level 31 the mark is 31000,
    // above the cap of 30000, so no more ships come.
    const Case cases[] = {
        {900, 1, 300, 1200, true},
        {1200, 2, 300, 1500, false},
        {1990, 2, 10, 2000, true},
        {2900, 2, 300, 3200, true},     // two marks passed, one ship; the next comes on the next kill
        {29900, 30, 300, 30000, true},  // capped, and the last mark is reached
        {30000, 31, 300, 30000, false},
        {29990, 30, 600, 30000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        SetUp();
        g.Score = c.score;
        g.ExtendLevel = c.extendLevel;
        EnemySlot& e = EscortUnderFire(g, 3, 1);
        e.Points = c.points;
        UpdatePlayerShots(g);
        EXPECT_EQ(g.Score, c.scoreAfter);
        EXPECT_EQ(g.Lives, c.extra ? 3 : 2);
        EXPECT_EQ(g.ExtendLevel, c.extendLevel + (c.extra ? 1 : 0));
        EXPECT_EQ(CountEffects(g, 21), c.extra ? 1 : 0);
        EXPECT_EQ(platform.SoundNumbers(), c.extra ? (std::vector<int>{2, 8}) : (std::vector<int>{2}));
        EXPECT_EQ(g.SoundLock, c.extra ? 20 : 0);
    }
}

TEST_F(ShotsTest, ThirtyExtraShipsOnTheWayToTheCapAndNoneAfter) {
    int extras = 0;
    // At 300 a kill the cap is reached on the hundredth, and ten more show that nothing is added
    // after it. A kill passes one thousand mark at most, so the whole-number division tells when a
    // ship is due.
    for (int kill = 1; kill <= 110; ++kill) {
        const int16_t before = g.Score;
        EscortUnderFire(g, 3, 1);
        UpdatePlayerShots(g);
        ASSERT_EQ(g.Score, std::min(before + 300, 30000)) << kill;
        const bool crossed = g.Score / 1000 > before / 1000;
        ASSERT_EQ(g.Lives, 2 + extras + (crossed ? 1 : 0)) << kill;
        extras += crossed ? 1 : 0;
        g.Effects.fill({});
    }
    EXPECT_EQ(extras, 30);
    EXPECT_EQ(g.ExtendLevel, 31);
    EXPECT_EQ(g.Score, 30000);
}

// The boss's death empties the field: the other enemies burst without giving points and the enemy
// shots vanish, while the player's remaining shot flies on. Stages 1 to 4 give an extra ship;
// after stage 5 the stage number becomes 6.
TEST_F(ShotsTest, BossKillClearsTheStageWithAnExtraShipForStagesOneToFour) {
    for (int16_t stage = 1; stage <= 5; ++stage) {
        SCOPED_TRACE(stage);
        SetUp();
        g.Difficulty = 2;
        g.Stage = stage;
        SetupStage(g, stage);
        g.StageFrame = 1700;
        SpawnBossGroup(g, stage);
        EnemySlot& boss = g.Enemies[0];
        boss.Y = 128;
        boss.HP = 1;
        PlaceEnemy(g, 6, 1, 300, 300);
        // SpawnEnemyShot leaves the last entry free, so it is set by hand to show that the clear
        // covers the whole table.
        g.EnemyShots[30].Active = 1;
        SpawnEnemyShot(g, 0, 1);
        PlaceShot(g, 1, boss.X + 20, boss.Y + 50);
        ShotSlot& other = PlaceShot(g, 1, 440, 300);  // flies on through the clear
        UpdatePlayerShots(g);

        EXPECT_EQ(platform.SoundNumbers(), (std::vector<int>{4}));
        EXPECT_EQ(g.SoundLock, 60);
        EXPECT_EQ(CountEffects(g, 10), 1);
        EXPECT_EQ(CountEffects(g, 1), 1);                      // the regular enemy
        // Difficulty 2 sends three escorts in stage 1, four in stages 2 to 4 and a single
        // companion in stage 5.
        EXPECT_EQ(CountEffects(g, 2), stage == 1 ? 3 : (stage == 5 ? 1 : 4));  // the escorts
        for (int i = 0; i < EnemyCount; ++i) EXPECT_EQ(g.Enemies[i].Active, 0) << i;
        EXPECT_EQ(CountActive(g.EnemyShots), 0);
        EXPECT_EQ(g.Score, 0);  // bosses and the cleared field score nothing
        EXPECT_EQ(g.Lives, stage < 5 ? 3 : 2);
        EXPECT_EQ(g.Stage, stage + 1);
        // The counter restarts below zero, which puts 200 frames before frame 0 of the next stage,
        // or 300 after the last boss.
        EXPECT_EQ(g.StageFrame, stage < 5 ? -200 : -300);
        EXPECT_EQ(other.Active, 1);
        EXPECT_EQ(g.ShotsAlive, 1);
    }
}

// Sounds are probed between frames: each probe stands for a sound in the next frame.
TEST_F(ShotsTest, SoundLockSilencesTheFramesAfterBurstsAndExtraShips) {
    struct Case {
        const char* name;
        std::function<void(Game&)> arrange;
        int heard;   // the sound of the event itself
        int silent;  // play frames after the event's frame in which nothing is heard
    };
    // A lock of 60 also covers the frame of the event, which leaves 59 silent frames after it; the
    // 20 of an extra ship leave 19.
    const Case cases[] = {
        {"boss bursts",
         [](Game& g) {
             EnemySlot& boss = PlaceEnemy(g, 0, 10, 200, 128);
             boss.HP = 1;
             PlaceShot(g, 1, 220, 160);
         },
         4, 59},
        {"ship bursts",
         [](Game& g) {
             g.Invincible = 0;
             PlaceEnemy(g, 3, 3, 234, 400);
             // The pellet starts at (247, 415), over the ship at (234, 420), and hits on the first
             // frame. The enemy's own corner at y 400 is too high for contact, so the shot does
             // the killing.
             SpawnEnemyShot(g, 3, 1);
         },
         3, 59},
        {"extra ship",
         [](Game& g) {
             g.Score = 900;
             EscortUnderFire(g, 3, 1);
         },
         8, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange(g);
        g.Enemies[3].Param[ep::FireReady] = 0;
        PlayFrame(g);
        const auto sounds = platform.SoundNumbers();
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.back(), c.heard);
        int silent = 0;
        for (;;) {
            const size_t before = platform.SoundsPlayed.size();
            PlaySound(g, 9);
            if (platform.SoundsPlayed.size() > before || silent > 100) break;
            ++silent;
            PlayFrame(g);
        }
        EXPECT_EQ(silent, c.silent);
    }
}

TEST_F(ShotsTest, EnemyShotsLeaveTheirEnemyByKind) {
    PlaceEnemy(g, 1, 3, 100, 150);
    SpawnEnemyShot(g, 1, 1);
    const EnemyShotSlot& pellet = g.EnemyShots[0];
    EXPECT_EQ(pellet.X, 113);
    EXPECT_EQ(pellet.Y, 165);
    EXPECT_EQ(pellet.Width, 5);
    EXPECT_EQ(pellet.Height, 16);
    EXPECT_EQ(pellet.Sprite, 2);
    EXPECT_EQ(pellet.DY, 13);
    EXPECT_EQ(pellet.DX, 0);

    PlaceEnemy(g, 0, 100, 150, 128);
    SpawnEnemyShot(g, 0, 2);
    const EnemyShotSlot& bar = g.EnemyShots[1];
    EXPECT_EQ(bar.X, 150);
    EXPECT_EQ(bar.Y, 143);
    EXPECT_EQ(bar.Width, 64);
    EXPECT_EQ(bar.Height, 20);
    EXPECT_EQ(bar.Sprite, 6);
    EXPECT_EQ(bar.DY, 15);
    EXPECT_EQ(bar.Kind, 2);

    // The stages' boss drops its pellets anywhere along its belly, in whole pixels.
    PlaceEnemy(g, 0, 10, 150.5, 128);
    std::vector<double> offsets;
    // X keeps the fraction of the boss's position, and the offsets are whole numbers from 10 to
    // 54. That is 45 values, so 1000 draws miss an end only with a vanishing chance.
    for (int n = 0; n < 1000; ++n) {
        g.EnemyShots.fill({});
        SpawnEnemyShot(g, 0, 1);
        offsets.push_back(g.EnemyShots[0].X - 150.5);
    }
    for (double d : offsets) ASSERT_EQ(d, std::floor(d));
    EXPECT_EQ(*std::min_element(offsets.begin(), offsets.end()), 10);
    EXPECT_EQ(*std::max_element(offsets.begin(), offsets.end()), 54);
}

TEST_F(ShotsTest, FullShotAndEffectTablesDropTheNewOneAndLeaveTheLastEntryFree) {
    PlaceEnemy(g, 1, 3, 100, 150);
    for (int n = 0; n < 40; ++n) {
        SpawnEnemyShot(g, 1, 1);
        SpawnEffect(g, 1, 2);
    }
    EXPECT_EQ(CountActive(g.EnemyShots), 30);
    EXPECT_EQ(g.EnemyShots[30].Active, 0);
    EXPECT_EQ(CountActive(g.Effects), 30);
    EXPECT_EQ(g.Effects[30].Active, 0);
}

TEST_F(ShotsTest, EnemyShotHitsTheShipInItsBoxUnlessInvincible) {
    struct Case {
        const char* name;
        double x, y;  // before the update's fall of 13; the ship is at (200, 420)
        bool hits;
    };
    // Sideways the box is the ship's middle, 208 to 224: from 203 a shot 5 wide ends at 208 and
    // misses, from 203.5 it hits, and from 224 it misses again. From 391 it falls to 404 and its
    // lower end just meets the ship's top at 420, a miss; half a pixel lower it hits.
    const Case cases[] = {
        {"on the ship", 210, 400, true},
        {"just left of the box", 203, 400, false},
        {"grazing the left of the box", 203.5, 400, true},
        {"just right of the box", 224, 400, false},
        {"just above the ship", 210, 391, false},
        {"grazing the top", 210, 391.5, true},
        {"on the lower part", 210, 430, true},
    };
    for (const Case& c : cases) {
        for (bool invincible : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (invincible ? ", invincible" : ""));
            SetUp();
            testing::PutShipInPlay(g, 200, invincible);
            platform.SoundsPlayed.clear();
            EnemyShotSlot& s = g.EnemyShots[4];
            s = {};
            s.Active = 1;
            s.Kind = 1;
            s.Width = 5;
            s.Height = 16;
            s.X = c.x;
            s.Y = c.y;
            s.DY = 13;
            UpdateEnemyShot(g, 4);
            const bool killed = c.hits && !invincible;
            EXPECT_EQ(g.PlayerState, killed ? state::Destroyed : state::Alive);
            EXPECT_EQ(s.Active, 1);  // flies on either way
            EXPECT_EQ(s.Y, c.y + 13);
            if (killed) {
                EXPECT_EQ(g.PlayerY, 550);
                EXPECT_EQ(g.Invincible, -1);
                EXPECT_EQ(g.SoundLock, 60);
                EXPECT_EQ(platform.SoundNumbers(), (std::vector<int>{3}));
                const EffectSlot* burst = FindEffect(3);
                ASSERT_NE(burst, nullptr);
                // The burst is centred on where the ship was hit, although the ship itself is at y
                // 550 by now, so it must take the position before the ship is moved.
                EXPECT_EQ(burst->X, 200 + 16 - 48);
                EXPECT_EQ(burst->Y, 420 + 16 - 48);
            }
        }
    }
}

// Both shots reach the ship in the same frame. The first destroys it, and the second must find
// nothing to hit: a single sound and a single burst.
TEST_F(ShotsTest, DestroyedShipLosesItsChargeAndCannotDieTwiceInOneFrame) {
    g.Invincible = 0;
    g.ChargeCount = 17;
    for (int i = 0; i < 2; ++i) {
        EnemyShotSlot& s = g.EnemyShots[i];
        s.Active = 1, s.Kind = 1, s.Width = 5, s.Height = 16, s.X = 240, s.Y = 410, s.DY = 13;
    }
    UpdateEnemyShot(g, 0);
    UpdateEnemyShot(g, 1);
    EXPECT_EQ(g.ChargeCount, 0);
    EXPECT_EQ(platform.SoundNumbers(), (std::vector<int>{3}));
    EXPECT_EQ(CountEffects(g, 3), 1);
}

TEST_F(ShotsTest, EnemyShotFallenOutOfTheFieldCanNoLongerHit) {
    testing::PutShipInPlay(g, 200, false);
    // The shot falls to 483, past the lower edge at 480, where it still overlaps this low ship. It
    // has to be removed before the contact test, or it would kill from outside the field.
    g.PlayerY = 470;  // low on its way in, and already vulnerable
    EnemyShotSlot& s = g.EnemyShots[0];
    s.Active = 1, s.Kind = 1, s.Width = 5, s.Height = 16, s.X = 210, s.Y = 470, s.DY = 13;
    UpdateEnemyShot(g, 0);
    EXPECT_EQ(s.Active, 0);
    EXPECT_EQ(g.PlayerState, state::Alive);
}

// Bursts end after their last picture: kinds 1 and 3 show four for 3 updates each, kind 2 four for
// 4 and kind 10 five for 3. Kinds 1 and 2 drift with the enemy's speed, 3 and 10 stand still. The
// labels rise without pictures, 21 by 3 px per update and 24 by 1.
TEST_F(ShotsTest, EachEffectRunsItsCourse) {
    struct Case {
        int16_t kind;
        int16_t width, height, sprite;
        double x, y;        // at the start
        double dx, dy;      // per update
        int updates;        // until it ends
        int updatesPerFrame;  // 0 for the labels
    };
    // Source enemy at (100, 200) flying (3, 12); the ship at (234, 420).
    const Case cases[] = {
        {1, 96, 96, 3, 60, 160, 3, 12, 12, 3},
        {2, 96, 96, 4, 68, 168, 3, 12, 16, 4},
        {3, 96, 96, 8, 202, 388, 0, 0, 12, 3},
        {10, 96, 96, 9, 84, 184, 0, 0, 15, 3},
        {21, 50, 15, 12, 225, 420, 0, -3, 16, 0},
        {24, 25, 15, 11, 100, 200, 0, -1, 31, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        g.Effects.fill({});
        EnemySlot& e = PlaceEnemy(g, 2, 1, 100, 200);
        e.DX = 3;
        e.DY = 12;
        SpawnEffect(g, 2, c.kind);
        const EffectSlot& f = g.Effects[0];
        ASSERT_EQ(f.Active, 1);
        EXPECT_EQ(f.Width, c.width);
        EXPECT_EQ(f.Height, c.height);
        EXPECT_EQ(f.Sprite, c.sprite);
        EXPECT_EQ(f.X, c.x);
        EXPECT_EQ(f.Y, c.y);
        int n = 0;
        while (f.Active != 0 && n < 100) {
            UpdateEffect(g, 0);
            ++n;
            if (f.Active == 0) break;
            ASSERT_EQ(f.X, c.x + n * c.dx) << n;
            ASSERT_EQ(f.Y, c.y + n * c.dy) << n;
            // Labels have 0 here, which must not be divided by.
            if (c.updatesPerFrame > 0) {
                ASSERT_EQ(f.Frame, n / c.updatesPerFrame) << n;
            }
        }
        EXPECT_EQ(n, c.updates);
    }
}

}  // namespace
}  // namespace nova
