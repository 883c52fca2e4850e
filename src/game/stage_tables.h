#pragma once
// The stage script's tables: one row per difficulty and stage.
#include <array>
#include <cstdint>

namespace nova {

struct StageRow {
    int16_t WaveSize;         // enemy slots in use
    int16_t SpecialInterval;  // frames until a special enemy is due
    int16_t Type2Percent;     // chance that a regular enemy swerves
};

// [Difficulty][Stage - 1]; stage 6 has no row.
constexpr std::array<std::array<StageRow, 5>, 3> StageTable = {{
    {{{8, 80, 0}, {9, 70, 10}, {9, 60, 20}, {10, 50, 30}, {8, 200, 40}}},   // NORMAL
    {{{8, 70, 10}, {9, 60, 20}, {9, 50, 30}, {10, 40, 40}, {8, 200, 50}}},  // HARD
    {{{8, 60, 20}, {9, 50, 30}, {9, 40, 40}, {10, 30, 50}, {8, 200, 60}}},  // EXPERT
}};

// Escorts started with the boss of stages 1 to 4: [Difficulty][Stage - 1].
constexpr std::array<std::array<int16_t, 4>, 3> EscortCounts = {{
    {{1, 2, 3, 4}},  // NORMAL
    {{2, 3, 4, 4}},  // HARD
    {{3, 4, 4, 4}},  // EXPERT
}};

constexpr int16_t FinalStage = 5;
constexpr int16_t EndingStage = 6;  // the last boss is beaten; the ending follows

}  // namespace nova
