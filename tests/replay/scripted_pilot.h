#pragma once
// A pilot that reads the field the way a player reads the screen: it looks a few passes ahead
// for enemy shots and enemies that would reach the ship, takes the move that keeps it alive
// longest, and otherwise sits under the boss (or the lowest enemy) firing every third pass.
#include <algorithm>
#include <cmath>
#include <set>

#include "game/game.h"
#include "platform/headless/headless_platform.h"

namespace nova::testing {

// The pass (1 = the next) at which the ship, moving `move` for `steps` passes and then standing,
// would first be hit by an enemy shot or an enemy body going on as they go now; 99 = never.
inline int FirstHit(const Game& g, int move, int steps) {
    constexpr int Horizon = 14;
    int first = 99;
    for (int t = 1; t <= Horizon && first == 99; ++t) {
        const double x = std::fmin(448, std::fmax(0, g.PlayerX + 9.0 * move * std::min(t, steps)));
        const double left = x + 8 - 3, right = x + 24 + 3, top = g.PlayerY, bottom = g.PlayerY + 24;
        for (const auto& s : g.EnemyShots) {
            if (s.Active == 0) continue;
            const double y = s.Y + s.DY * t;
            if (s.X + s.Width > left && s.X < right && y + s.Height > top && y < bottom) first = t;
        }
        for (int i = 0; i < g.WaveSize && i < EnemyCount; ++i) {
            const EnemySlot& e = g.Enemies[i];
            if (e.Active == 0 || e.Type == 0) continue;
            const double ex = e.X + e.DX * t, ey = e.Y + e.DY * t;
            if (ex + 11 > left && ex + 5 < right && ey + 11 > top + 8 - 3 && ey + 5 < bottom + 3) first = t;
        }
    }
    return first;
}

inline double TargetX(const Game& g) {
    const EnemySlot& boss = g.Enemies[0];
    if (boss.Active != 0 && (boss.Type == 10 || boss.Type == 100)) return boss.X + boss.Width / 2.0 - 16;
    double best = 224, bestY = -1e9;
    for (int i = 0; i < g.WaveSize && i < EnemyCount; ++i) {
        const EnemySlot& e = g.Enemies[i];
        if (e.Active != 0 && e.Type != 0 && e.Y > bestY && e.Y < 380 && e.Y > 0) {
            bestY = e.Y;
            best = e.X + e.Width / 2.0 - 16;
        }
    }
    return best;
}

inline void ScriptedPilot(Game& g, HeadlessPlatform& p, int pass) {
    struct Plan {
        int move, steps;
    };
    static constexpr Plan Plans[] = {{0, 0}, {-1, 2}, {1, 2}, {-1, 5}, {1, 5}, {-1, 14}, {1, 14}};
    const double target = TargetX(g);
    int bestMove = 0;
    double best = -1e18;
    for (const Plan& plan : Plans) {
        const double endX = std::fmin(448, std::fmax(0, g.PlayerX + 9.0 * plan.move * plan.steps));
        // Surviving longest comes first, then ending up under the target.
        const double value = FirstHit(g, plan.move, plan.steps) * 1000.0 - std::fabs(endX - target);
        if (value > best) {
            best = value;
            bestMove = plan.move;
        }
    }
    if (bestMove == 0 && std::fabs(g.PlayerX - target) > 5 && FirstHit(g, g.PlayerX < target ? 1 : -1, 1) == 99)
        bestMove = g.PlayerX < target ? 1 : -1;
    std::set<int> keys;
    if (bestMove < 0) keys.insert(vk::Left);
    if (bestMove > 0) keys.insert(vk::Right);
    if (pass % 3 == 0) keys.insert(vk::Z);
    p.HeldKeys = keys;
}

}  // namespace nova::testing
