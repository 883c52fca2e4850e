// Explosions and the two rising labels: where they start, how they run, when they end.
#include <array>

#include "game/game.h"
#include "game/shots.h"

namespace nova {

namespace {

enum class Source { Enemy, Ship };

// A burst steps through `Frames` pictures, one every few updates; a label rises until its time is up.
struct EffectKindRow {
    int16_t Kind;
    int16_t Width, Height;  // px
    int16_t Sprite;
    Source From;
    double OffsetX, OffsetY;  // px from the source's top-left corner
    bool Drifts;              // takes the source enemy's velocity
    bool Moves;               // moves by its velocity each update
    double Rise;              // px up per update
    int16_t TickStep;         // added to the tick per update
    int16_t FrameAt;          // a burst's next picture when the tick reaches this (0: a label)
    int16_t Frames;           // a burst ends when its picture number reaches this
    int16_t LifeTicks;        // a label ends when the tick exceeds this
};

constexpr std::array<EffectKindRow, 6> EffectKinds = {{
    // kind  w   h  sprite  from           offset     drifts moves rise step at frames life
    {1, 96, 96, 3, Source::Enemy, -40, -40, true, true, 0, 1, 3, 4, 0},    // small enemy bursts
    {2, 96, 96, 4, Source::Enemy, -32, -32, true, true, 0, 1, 4, 4, 0},    // medium enemy bursts
    {3, 96, 96, 8, Source::Ship, -32, -32, false, true, 0, 2, 6, 4, 0},    // the ship bursts
    {10, 96, 96, 9, Source::Enemy, -16, -16, false, false, 0, 2, 5, 5, 0},  // a boss bursts
    {21, 50, 15, 12, Source::Ship, -9, 0, false, false, 3, 1, 0, 0, 15},   // extra ship label
    {24, 25, 15, 11, Source::Enemy, 0, 0, false, false, 1, 1, 0, 0, 30},   // doubled points label
}};

const EffectKindRow* FindKind(int16_t kind) {
    for (const auto& row : EffectKinds)
        if (row.Kind == kind) return &row;
    return nullptr;
}

constexpr int SpawnableEffects = 30;  // the spawner leaves the last entry free

}  // namespace

void SpawnEffect(Game& g, int enemySlot, int16_t kind) {
    const EffectKindRow* row = FindKind(kind);
    if (!row) return;
    if (row->From == Source::Enemy && (enemySlot < 0 || enemySlot >= EnemyCount)) return;
    EffectSlot* slot = nullptr;
    for (int i = 0; i < SpawnableEffects; ++i) {
        if (g.Effects[i].Active == 0) {
            slot = &g.Effects[i];
            break;
        }
    }
    if (!slot) return;  // all in use: this one is simply not shown
    EffectSlot& f = *slot;
    f.DX = 0;
    f.DY = 0;
    f.Kind = kind;
    f.Active = 1;
    f.Frame = 0;
    f.Param.fill(0);
    f.Width = row->Width;
    f.Height = row->Height;
    f.Sprite = row->Sprite;
    if (row->From == Source::Ship) {
        f.X = g.PlayerX + row->OffsetX;
        f.Y = g.PlayerY + row->OffsetY;
    } else {
        const EnemySlot& e = g.Enemies[enemySlot];
        f.X = e.X + row->OffsetX;
        f.Y = e.Y + row->OffsetY;
        if (row->Drifts) {
            f.DX = e.DX;
            f.DY = e.DY;
        }
    }
}

void UpdateEffect(Game& g, int effectSlot) {
    if (effectSlot < 0 || effectSlot >= EffectCount) return;
    EffectSlot& f = g.Effects[effectSlot];
    const EffectKindRow* row = FindKind(f.Kind);
    if (!row) {
        f.Active = 0;  // nothing would ever end it
        return;
    }
    int16_t& tick = f.Param[0];
    if (row->Moves) {
        f.X += f.DX;
        f.Y += f.DY;
    }
    f.Y -= row->Rise;
    tick = static_cast<int16_t>(tick + row->TickStep);
    if (row->FrameAt > 0) {
        if (tick >= row->FrameAt) {
            f.Frame = static_cast<int16_t>(f.Frame + 1);
            tick = 0;
        }
        if (f.Frame >= row->Frames) f.Active = 0;
    } else if (tick > row->LifeTicks) {
        f.Active = 0;
    }
}

}  // namespace nova
