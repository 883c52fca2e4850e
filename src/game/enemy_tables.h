#pragma once
// The enemies' fixed values: one row per enemy type, one row per escort start.
#include <array>
#include <cstdint>
#include <numbers>

namespace nova {

// What InitEnemy sets for a type besides the common part; positions and randomness are in code.
struct EnemyTypeRow {
    int16_t Type;
    int16_t Width, Height;  // px
    int16_t Sprite;
    int16_t HP;
    int16_t Points;
    // Param [0] FireReady, [1] FirePattern, [2] FireChance, [3] ReloadFrames (types that fire)
    int16_t FireReady, FirePattern, FireChance, ReloadFrames;
};

constexpr std::array<EnemyTypeRow, 6> EnemyTypes = {{
    // type  w   h  sprite  hp  points  ready pattern chance reload
    {1, 16, 16, 1, 1, 10, 0, 0, 0, 0},     // regular, falls straight
    {2, 16, 16, 1, 1, 10, 0, 0, 0, 0},     // regular, falls and swerves
    {3, 32, 32, 2, 1, 20, 1, 0, 0, 0},     // special, crosses the field; firing drawn at start
    {10, 64, 64, 5, 100, 0, 1, 0, 30, 6},  // boss of stages 1 to 4
    {15, 32, 32, 3, 60, 300, 1, 1, 20, 20},  // escort, aimed fire
    {100, 64, 64, 6, 95, 0, 1, 0, 50, 15},   // last boss, drops bars
}};

// Regular enemies started once the boss has come (stage 5 only) are worth nothing and look different.
constexpr int16_t LateStartFrame = 1600;
constexpr int16_t LateSprite = 7;

// The special enemy's two firing patterns; the reload shortens with the stage.
struct SpecialFireRow {
    int16_t FireChance;   // pattern 0: % per frame; pattern 1: px of tolerance
    int16_t ReloadBase;   // ReloadFrames = ReloadBase - Stage
};
constexpr std::array<SpecialFireRow, 2> SpecialFire = {{
    {30, 12},  // pattern 0, random
    {25, 9},   // pattern 1, aimed
}};

// The random firing values of the marked escorts and of the EXPERT companion of the last boss.
constexpr int16_t EscortRandomChance = 30, EscortRandomReload = 15;

struct EscortStart {
    int16_t X, Y, DX;  // DY is always 0
    bool Random;       // fires at random instead of aiming
    bool Used;         // the row has an escort in this slot
};

// [Difficulty][Stage - 1][slot - 1] for stages 1 to 4.
constexpr EscortStart No{0, 0, 0, false, false};
constexpr std::array<std::array<std::array<EscortStart, 4>, 4>, 3> EscortStarts = {{
    {{  // NORMAL
        {{{500, 192, -10, false, true}, No, No, No}},
        {{{-60, 96, 10, false, true}, {500, 192, -8, false, true}, No, No}},
        {{{-60, 96, 8, true, true}, {500, 192, -10, false, true}, {-60, 192, 10, false, true}, No}},
        {{{-60, 96, 8, true, true}, {-60, 192, -10, false, true}, {500, 192, -8, false, true},
          {500, 96, -10, false, true}}},
    }},
    {{  // HARD
        {{{-60, 192, 10, false, true}, {500, 192, -10, true, true}, No, No}},
        {{{-60, 192, 10, false, true}, {500, 192, -10, false, true}, {-60, 96, 8, true, true}, No}},
        {{{-50, 192, 10, false, true}, {-100, 192, 10, false, true}, {-150, 192, 10, true, true},
          {-200, 192, 10, false, true}}},
        {{{-60, 96, 8, true, true}, {-60, 192, -10, false, true}, {500, 192, -8, false, true},
          {500, 192, -10, false, true}}},
    }},
    {{  // EXPERT
        {{{-60, 96, 8, true, true}, {500, 192, -10, false, true}, {-60, 192, 10, false, true}, No}},
        {{{500, 96, -10, true, true}, {550, 96, -10, false, true}, {-50, 192, 10, false, true},
          {-100, 192, 10, false, true}}},
        {{{-50, 192, 10, true, true}, {-100, 224, 10, false, true}, {-150, 256, 10, false, true},
          {-200, 288, 10, false, true}}},
        {{{-60, 192, -10, false, true}, {500, 288, -8, false, true}, {500, 192, -10, false, true},
          {-60, 288, 8, false, true}}},
    }},
}};

// The last boss's companion on HARD (98, aimed) and EXPERT (99, random): a fixed start.
struct CompanionStart {
    int16_t RequestedType;
    int16_t X, Y, DX;
    bool Random;
};
constexpr std::array<CompanionStart, 2> Companions = {{
    {98, -50, 192, 10, false},
    {99, -100, 192, 10, true},
}};

// The bosses' entry and sideways sweep.
struct BossRow {
    int16_t Type;
    int PhaseParam;       // the Param element holding the phase (0 descending, 1 sweeping)
    double StartX, StartY, DescentDY;  // px, px per frame
    double SweepHeight;   // px, the descent stops here
    double AngleStep;     // radians per frame
    double Amplitude;     // px
    int16_t ShotKind;     // what the random fire drops
};
constexpr std::array<BossRow, 2> Bosses = {{
    {10, 6, 208, -80, 10, 128, 3 * std::numbers::pi / 210, 210, 1},
    {100, 7, 208, -60, 5, 128, 4 * std::numbers::pi / 200, 200, 2},
}};

}  // namespace nova
