#pragma once
// A pilot that reads the field the way a player reads the screen: it slides away from enemy
// shots and falling enemies about to reach its row, and otherwise sits under the boss (or the
// lowest enemy) firing every third pass. Good enough to reach the ending on HARD.
#include <cmath>
#include <set>

#include "game/game.h"
#include "platform/headless/headless_platform.h"

namespace nova::testing {

inline double DangerAt(const Game& g, double x) {
    // How soon something reaches the ship's box if it stood at x (larger = sooner).
    double danger = 0;
    auto consider = [&](double ox, double ow, double oy, double oh, double dy) {
        if (oy + oh < 300 || oy > 452) return;  // far above, or already past the ship
        if (ox + ow < x - 6 || ox > x + 32 + 6) return;
        danger += 1.0 + (oy + oh - 300) / 40.0 + (dy > 0 ? dy / 8.0 : 0);
    };
    for (const auto& s : g.EnemyShots)
        if (s.Active != 0) consider(s.X, s.Width, s.Y, s.Height, s.DY);
    for (int i = 0; i < g.WaveSize && i < EnemyCount; ++i) {
        const EnemySlot& e = g.Enemies[i];
        if (e.Active != 0 && e.Type != 0) consider(e.X, e.Width, e.Y, e.Height, e.DY);
    }
    return danger;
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
    std::set<int> keys;
    const double x = g.PlayerX;
    // Of staying, a step left and a step right, the safest; the target breaks ties.
    const double target = TargetX(g);
    double bestScore = 1e18;
    int bestMove = 0;
    for (int move : {0, -1, 1}) {
        const double nx = std::fmin(448, std::fmax(0, x + 9.0 * move));
        double score = DangerAt(g, nx) * 1000 + std::fabs(nx - target) / 10.0;
        if (move != 0 && std::fabs(nx - x) < 1) score += 1e6;  // against the wall
        if (score < bestScore) {
            bestScore = score;
            bestMove = move;
        }
    }
    if (bestMove < 0) keys.insert(vk::Left);
    if (bestMove > 0) keys.insert(vk::Right);
    if (pass % 3 == 0) keys.insert(vk::Z);
    p.HeldKeys = keys;
}

}  // namespace nova::testing
