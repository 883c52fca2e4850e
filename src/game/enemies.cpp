// The enemies: how each type starts, moves, fires, leaves, and rams the ship.
#include "game/enemies.h"

#include <cmath>
#include <numbers>

#include "game/enemy_tables.h"
#include "game/game.h"
#include "game/play_frame.h"
#include "game/shots.h"
#include "game/sine.h"

namespace nova {

namespace {

// Scans the table in order and returns null for a type without a row. InitEnemy dereferences the
// result for type 15 unchecked, so that row must stay in EnemyTypes.
const EnemyTypeRow* FindTypeRow(int16_t type) {
    for (const auto& row : EnemyTypes)
        if (row.Type == type) return &row;
    return nullptr;
}

// Null doubles as the answer "not a boss": InitEnemy, UpdateEnemy and Fire all branch on it.
const BossRow* FindBossRow(int16_t type) {
    for (const auto& row : Bosses)
        if (row.Type == type) return &row;
    return nullptr;
}

// Must run before the Start functions, which overwrite some of these values for the single enemy.
void ApplyTypeRow(EnemySlot& e, const EnemyTypeRow& row) {
    e.Width = row.Width;
    e.Height = row.Height;
    e.Sprite = row.Sprite;
    e.HP = row.HP;
    e.Points = row.Points;
    e.Param[ep::FireReady] = row.FireReady;
    e.Param[ep::FirePattern] = row.FirePattern;
    e.Param[ep::FireChance] = row.FireChance;
    e.Param[ep::ReloadFrames] = row.ReloadFrames;
}

void UseRandomFire(EnemySlot& e) {
    e.Param[ep::FireReady] = 1;
    e.Param[ep::FirePattern] = 0;
    e.Param[ep::FireChance] = EscortRandomChance;
    e.Param[ep::ReloadFrames] = EscortRandomReload;
}

void StartFalling(Game& g, EnemySlot& e, int16_t type) {
    // Columns 0 to 464 in steps of 16; 464 is also the right-hand limit in MoveFalling. The height
    // puts it 16 to 64 px above the field.
    e.X = 16.0 * RandomInt(g, 0, 29);
    e.Y = -16.0 * RandomInt(g, 1, 4);
    e.DX = 0;
    e.DY = RandomInt(g, 10, 17);
    if (g.StageFrame >= LateStartFrame) {
        e.Points = 0;
        e.Sprite = LateSprite;
    }
    if (type == 2) {
        e.DX = RandomInt(g, 5, 10);
        if (RandomInt(g, 0, 1) == 0) e.DX = -e.DX;
    }
}

void StartCrossing(Game& g, EnemySlot& e) {
    e.DY = 0;
    e.Y = 32.0 * RandomInt(g, 2, 7);
    e.DX = RandomInt(g, 10, 15);
    if (RandomInt(g, 0, 1) == 1) {
        e.X = -16;  // from the left
    } else {
        e.X = 480;  // from the right
        e.DX = -e.DX;
    }
    const int16_t pattern = static_cast<int16_t>(RandomInt(g, 0, 1));
    e.Param[ep::FirePattern] = pattern;
    e.Param[ep::FireReady] = 1;
    e.Param[ep::FireChance] = SpecialFire[pattern].FireChance;
    // Pattern 0 on stage 3 gives 12 - 3 = 9.
    e.Param[ep::ReloadFrames] = static_cast<int16_t>(SpecialFire[pattern].ReloadBase - g.Stage);
}

void StartEscort(Game& g, EnemySlot& e, int slot, int16_t requested) {
    e.DX = 0;
    e.DY = 0;
    if (g.Difficulty >= 0 && g.Difficulty <= 2 && g.Stage >= 1 && g.Stage <= 4 && slot >= 1 && slot <= 4) {
        const EscortStart& s = EscortStarts[g.Difficulty][g.Stage - 1][slot - 1];
        if (s.Used) {
            e.X = s.X;
            e.Y = s.Y;
            e.DX = s.DX;
            if (s.Random) UseRandomFire(e);
        }
    }
    // Runs after the stage table, so a companion's fixed start wins. It needs the requested number
    // because e.Type is already 15 by now.
    for (const auto& c : Companions) {
        if (c.RequestedType != requested) continue;
        e.X = c.X;
        e.Y = c.Y;
        e.DX = c.DX;
        if (c.Random) UseRandomFire(e);
    }
}

void StartBoss(EnemySlot& e, const BossRow& boss) {
    e.X = boss.StartX;
    e.Y = boss.StartY;
    e.DX = 0;
    e.DY = boss.DescentDY;
}

// Leaves the slot to the wave logic, which may leave it empty.
void Replace(Game& g, int slot) {
    // Cleared first, so that the slot counts as empty if no new enemy is started in it.
    g.Enemies[slot].Active = 0;
    SpawnWaveEnemy(g, slot);
}

void Fire(Game& g, int slot) {
    EnemySlot& e = g.Enemies[slot];
    auto& p = e.Param;
    if (p[ep::FirePattern] == 0) {
        // Drawn on every frame, even while reloading. Skipping the draw when not ready would shift
        // every later number taken from g.Random.
        const int draw = RandomInt(g, 1, 100);
        if (draw <= p[ep::FireChance] && p[ep::FireReady] > 0) {
            p[ep::FireReady] = 0;
            const BossRow* boss = FindBossRow(e.Type);
            SpawnEnemyShot(g, slot, boss ? boss->ShotKind : 1);
        }
    }
    // FireChance is a distance in px here. An escort at X 100 has its right edge at 132, so with a
    // tolerance of 20 it fires while PlayerX is between 96 and 136, both ends excluded.
    if (p[ep::FirePattern] == 1) {
        // The enemy's right edge against the ship's centre.
        if (p[ep::FireReady] > 0 && std::fabs((e.X + e.Width) - (g.PlayerX + 16)) < p[ep::FireChance]) {
            p[ep::FireReady] = 0;
            SpawnEnemyShot(g, slot, 1);
        }
    }
    // The reload runs whether or not it fired.
    p[ep::ReloadCounter] = static_cast<int16_t>(p[ep::ReloadCounter] + 1);
    // The test is "greater than", so a ReloadFrames of 20 makes the enemy ready on every 21st
    // call. Readiness does not add up: an unused shot is not saved.
    if (p[ep::ReloadCounter] > p[ep::ReloadFrames]) {
        p[ep::ReloadCounter] = 0;
        p[ep::FireReady] = 1;
    }
}

void MoveFalling(Game& g, int slot) {
    EnemySlot& e = g.Enemies[slot];
    e.Y += e.DY;
    e.X += e.DX;
    // Falling enemies never call Fire, which leaves this element free. The picture changes every
    // fourth update.
    e.Param[ep::FireChance] = static_cast<int16_t>(e.Param[ep::FireChance] + 1);  // animation tick here
    if (e.Param[ep::FireChance] > 3) {
        e.Param[ep::FireChance] = 0;
        e.AnimFrame = static_cast<int16_t>((e.AnimFrame + 1) % 4);
    }
    if (e.X < 0) {
        e.X = 0;
        e.DX = -e.DX;
    }
    if (e.X > 464) {
        e.X = 464;
        e.DX = -e.DX;
    }
    if (e.Y > 480) Replace(g, slot);
}

void MoveCrossing(Game& g, int slot) {
    EnemySlot& e = g.Enemies[slot];
    e.X += e.DX;
    // Fires before the exit test, because after Replace the slot may hold a different enemy.
    Fire(g, slot);
    if ((e.DX > 0 && e.X > 480) || (e.DX < 0 && e.X < -16)) Replace(g, slot);
}

void MoveEscort(Game& g, int slot) {
    EnemySlot& e = g.Enemies[slot];
    e.X += e.DX;
    e.Y += e.DY;
    // Turns only when heading outwards, so an escort starting at 500 with DX -10 can fly in. One
    // starting at -60 with DX -10 moves to -70, then turns and enters.
    if ((e.X < 0 && e.DX < 0) || (e.X > 448 && e.DX > 0)) e.DX = -e.DX;
    Fire(g, slot);
}

// Descends to the sweeping height, then swings sideways on a sine, one rounded step per frame.
void MoveBoss(Game& g, int slot, const BossRow& boss) {
    EnemySlot& e = g.Enemies[slot];
    // The element differs per boss. InitEnemy zeroes it, so each boss begins by descending.
    int16_t& phase = e.Param[boss.PhaseParam];
    if (phase == 0) {
        e.Y += e.DY;
        // Boss 10 goes from -80 in steps of 10, reaches 130 on its 21st update and is set back to
        // 128.
        if (e.Y > boss.SweepHeight) {
            e.Y = boss.SweepHeight;
            e.DY = 0;
            phase = 1;
            g.BossAngleStep = boss.AngleStep;
            // The sine is 0 at pi, so the sweep starts from the current X without a jump. The
            // angle lives in Game, not in the slot, so two bosses sweeping at once would disturb
            // each other.
            g.BossAngle = std::numbers::pi;
            if (RandomInt(g, 0, 1) == 1) g.BossAngleStep = -g.BossAngleStep;
        }
    } else if (phase == 1) {
        // Moves by the change in the sine, not to an absolute position. For boss 10 with a
        // positive step, the first move is about -9.4, rounded to -9; a full swing takes 140
        // frames.
        const double step = DeterministicSin(g.BossAngle + g.BossAngleStep) - DeterministicSin(g.BossAngle);
        e.DX = RoundToInt16(step * boss.Amplitude);
        g.BossAngle += g.BossAngleStep;
        e.X += e.DX;
    }
    Fire(g, slot);
}

// The body's contact box is a 6 x 6 square near the top-left corner, whatever the enemy's size.
void TestBodyContact(Game& g, const EnemySlot& e) {
    // The mover may just have emptied this slot through Replace.
    if (e.Active == 0) return;
    // The ship's box is 16 x 16, starting 8 px in from its corner. With PlayerX 234, the enemy's X
    // must lie between 231 and 253, ends excluded.
    const bool overlap = e.X + 11 > g.PlayerX + 8 && e.X + 5 < g.PlayerX + 24 && e.Y + 11 > g.PlayerY + 8 &&
                         e.Y + 5 < g.PlayerY + 24;
    if (overlap && g.Invincible == 0) KillPlayer(g);
}

}  // namespace

void InitEnemy(Game& g, int slot, int16_t type) {
    if (slot < 0 || slot >= EnemyCount) return;
    EnemySlot& e = g.Enemies[slot];
    e.Type = type;
    e.Active = 1;
    e.HP = 1;
    e.Points = 0;
    e.AnimFrame = 0;
    // Wipes the previous occupant's phase, reload counter and firing values.
    e.Param.fill(0);

    if (type >= 15 && type <= 99) {
        e.Type = 15;  // 98 and 99 are escorts with a fixed start
        ApplyTypeRow(e, *FindTypeRow(15));
        StartEscort(g, e, slot, type);
        return;
    }
    const EnemyTypeRow* row = FindTypeRow(type);
    if (!row) return;
    ApplyTypeRow(e, *row);
    if (type == 1 || type == 2) StartFalling(g, e, type);
    if (type == 3) StartCrossing(g, e);
    if (const BossRow* boss = FindBossRow(type)) StartBoss(e, *boss);
    if (type == 100) e.Param[6] = 1;  // set for the last boss, never read
}

void UpdateEnemy(Game& g, int slot, int16_t type) {
    if (slot < 0 || slot >= EnemyCount) return;
    if (type == 1 || type == 2) {
        MoveFalling(g, slot);
    } else if (type == 3) {
        MoveCrossing(g, slot);
    } else if (type == 15) {
        MoveEscort(g, slot);
    } else if (const BossRow* boss = FindBossRow(type)) {
        MoveBoss(g, slot, *boss);
    } else {
        return;
    }
    // Reads the slot afresh after the move, so an enemy that Replace has just started there is the
    // one tested.
    TestBodyContact(g, g.Enemies[slot]);
}

}  // namespace nova
