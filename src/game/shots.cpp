// The player's shots and their hits on enemies (points, extra ships, the boss's fall), the
// enemies' shots and their hits on the ship, and the ship's destruction.
#include "game/shots.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "game/game.h"
#include "game/play_frame.h"
#include "platform/sound.h"

namespace nova {

namespace {

constexpr int32_t MaxScore = 30000;
constexpr int16_t HitMark = 20;  // ShotSlot::Work[1] of a normal shot that has hit
constexpr int16_t PointsPerExtraShip = 1000;
constexpr int16_t DeathSoundLock = 60, BossSoundLock = 60, ExtraShipSoundLock = 20;  // frames
constexpr double DestroyedShipY = 550;  // px, below the field
constexpr int SpawnableEnemyShots = 30;  // the spawner leaves the last entry free

namespace snd {
constexpr int16_t Damaged = 1, Destroyed = 2, ShipDestroyed = 3, BossDestroyed = 4, ExtraShip = 8;
}

namespace fx {
constexpr int16_t SmallBurst = 1, MediumBurst = 2, ShipBurst = 3, BossBurst = 10, ExtraShipLabel = 21,
                  DoubledLabel = 24;
}

// How each kind of enemy shot leaves its source enemy.
struct EnemyShotKindRow {
    int16_t Kind;
    int16_t Width, Height;  // px
    int16_t Sprite;
    double OffsetX, OffsetY;  // px from the enemy's top-left corner
    double DY;                // px per frame, straight down
};
constexpr std::array<EnemyShotKindRow, 2> EnemyShotKinds = {{
    {1, 5, 16, 2, 13, 15, 13},  // pellet
    {2, 64, 20, 6, 0, 15, 15},  // bar (last boss only)
}};
// A pellet of the stages' boss leaves anywhere along its belly.
constexpr double BossPelletLeft = 10, BossPelletRight = 54;

bool IsBoss(int16_t type) { return type == 10 || type == 100; }

bool Overlaps(const ShotSlot& s, const EnemySlot& e) {
    const int ex = RoundToInt(e.X), ey = RoundToInt(e.Y);
    return s.X < ex + e.Width && s.X + s.Width > ex && s.Y < ey + e.Height && s.Y + s.Height > ey;
}

void Burst(Game& g, int slot) {
    const int16_t type = g.Enemies[slot].Type;
    if (type <= 2) {
        PlaySound(g, snd::Destroyed);
        SpawnEffect(g, slot, fx::SmallBurst);
    } else if (type == 3 || (type >= 15 && type <= 50)) {
        PlaySound(g, snd::Destroyed);
        SpawnEffect(g, slot, fx::MediumBurst);
    } else if (IsBoss(type)) {
        PlaySound(g, snd::BossDestroyed);
        g.SoundLock = BossSoundLock;
        SpawnEffect(g, slot, fx::BossBurst);
    }
}

void AddScore(Game& g, int32_t points) {
    g.Score = static_cast<int16_t>(std::min<int32_t>(int32_t{g.Score} + points, MaxScore));
    // At most one extra ship per destroyed enemy.
    if (int32_t{g.Score} >= int32_t{g.ExtendLevel} * PointsPerExtraShip) {
        SpawnEffect(g, 0, fx::ExtraShipLabel);
        g.Lives = static_cast<int16_t>(g.Lives + 1);
        g.ExtendLevel = static_cast<int16_t>(g.ExtendLevel + 1);
        PlaySound(g, snd::ExtraShip);
        g.SoundLock = ExtraShipSoundLock;
    }
}

void DestroyEnemy(Game& g, const ShotSlot& shot, int slot) {
    EnemySlot& e = g.Enemies[slot];
    const int16_t type = e.Type;
    Burst(g, slot);
    int32_t points = e.Points;
    // A full charge doubles what it destroys.
    if (points > 0 && shot.Kind >= 2 && shot.Work[5] == g.ChargeFrames) {
        points *= 2;
        SpawnEffect(g, slot, fx::DoubledLabel);
    }
    e.Active = 0;
    e.Y = -100;
    e.DX = 0;
    e.DY = 0;
    AddScore(g, points);
    if (IsBoss(type)) {
        ClearStage(g);
    } else {
        SpawnWaveEnemy(g, slot);
    }
}

void HitEnemy(Game& g, ShotSlot& shot, int slot) {
    EnemySlot& e = g.Enemies[slot];
    e.HP = static_cast<int16_t>(e.HP - shot.Damage);
    if (shot.Kind == 1) shot.Work[1] = HitMark;  // still hits the others it overlaps this frame
    if (e.HP > 0) {
        PlaySound(g, snd::Damaged);
        if (e.Param[ep::HitFlash] == 0) e.Param[ep::HitFlash] = 1;
        return;
    }
    DestroyEnemy(g, shot, slot);
}

void UpdatePlayerShot(Game& g, ShotSlot& shot) {
    shot.Y += shot.DY;
    shot.X += shot.DX;
    const int waveSize = std::min<int>(g.WaveSize, EnemyCount);  // taken once per shot
    for (int j = 0; j < waveSize; ++j) {
        if (g.Enemies[j].Active != 0 && Overlaps(shot, g.Enemies[j])) HitEnemy(g, shot, j);
    }
    if (shot.Y < -shot.Height || shot.Work[1] == HitMark) {
        shot.Active = 0;
        g.ShotsAlive = static_cast<int16_t>(g.ShotsAlive - 1);
    }
}

}  // namespace

void UpdatePlayerShots(Game& g) {
    for (auto& shot : g.PlayerShots) {
        if (shot.Active == 1) UpdatePlayerShot(g, shot);
    }
}

void SpawnEnemyShot(Game& g, int enemySlot, int16_t kind) {
    if (enemySlot < 0 || enemySlot >= EnemyCount) return;
    const EnemyShotKindRow* row = nullptr;
    for (const auto& r : EnemyShotKinds)
        if (r.Kind == kind) row = &r;
    if (!row) return;
    EnemyShotSlot* slot = nullptr;
    for (int i = 0; i < SpawnableEnemyShots; ++i) {
        if (g.EnemyShots[i].Active == 0) {
            slot = &g.EnemyShots[i];
            break;
        }
    }
    if (!slot) return;  // all in use: this shot is never fired
    const EnemySlot& e = g.Enemies[enemySlot];
    EnemyShotSlot& s = *slot;
    s.X = 0;
    s.Y = 0;
    s.DX = 0;
    s.DY = 0;
    s.Active = 1;
    s.Kind = kind;
    s.Width = row->Width;
    s.Height = row->Height;
    s.Sprite = row->Sprite;
    s.X = e.X + row->OffsetX;
    if (kind == 1 && e.Type == 10) s.X = RandomInt(g, e.X + BossPelletLeft, e.X + BossPelletRight);
    s.Y = e.Y + row->OffsetY;
    s.DY = row->DY;
}

void UpdateEnemyShot(Game& g, int shotSlot) {
    if (shotSlot < 0 || shotSlot >= EnemyShotCount) return;
    EnemyShotSlot& s = g.EnemyShots[shotSlot];
    if (s.Kind == 1 || s.Kind == 2) {
        s.Y += s.DY;
        if (s.Y > 480) s.Active = 0;
    }
    if (s.Active == 0) return;  // fallen out of the field: it can no longer hit
    // The ship is hit anywhere in its middle columns, from its top edge down.
    const bool overlap = s.X + s.Width > g.PlayerX + 8 && s.X < g.PlayerX + 24 && s.Y + s.Height > g.PlayerY &&
                         s.Y < g.PlayerY + 24;
    if (overlap && g.Invincible == 0) KillPlayer(g);  // the shot flies on
}

void KillPlayer(Game& g) {
    PlaySound(g, snd::ShipDestroyed);
    SpawnEffect(g, 0, fx::ShipBurst);
    g.PlayerY = DestroyedShipY;
    g.ChargeCount = 0;
    g.SoundLock = DeathSoundLock;
    g.PlayerState = state::Destroyed;
    g.Invincible = Bool16True;
}

}  // namespace nova
