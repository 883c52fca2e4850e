// The cost of one drawn frame against the cheapest thing a frame must do: copy one whole
// surface. Run both in one process and compare (the machine is shared and noisy).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "game/game.h"
#include "platform/headless/headless_platform.h"
#include "render/frame_drawer.h"
#include "render/sheets.h"
#include "render/stamps.h"
#include "render/star_field.h"

namespace nova {
namespace {

// A crowded moment of play: a boss with escorts and rocks, full shot tables in use, explosions
// and labels, the charge glow, the HUD with its gauge and the stage caption.
void SetUpBusyPlay(Game& g) {
    g.Sheets = LoadDrawingSheets();  // as the game draws
    g.Random.Seed(2024);
    InitStarField(g);
    g.DifficultyNames = {"NORMAL", "HARD", "EXPERT", ""};
    g.GameMode = mode::Play;
    g.Difficulty = 1;
    g.Stage = 2;
    g.StageFrame = -100;  // the caption shows
    g.Score = 12340;
    g.Lives = 3;
    g.ScrollOn = Bool16True;
    g.PlayerX = 234;
    g.PlayerY = 420;
    g.PlayerState = state::Alive;
    g.Invincible = 0;
    g.ChargeFrames = 24;
    g.ChargeCount = 20;
    g.WaveSize = 10;

    struct EnemyLook { int16_t type, sprite, size; };
    const EnemyLook looks[10] = {{10, 5, 64}, {15, 3, 32}, {15, 3, 32}, {3, 2, 32}, {3, 2, 32},
                                 {1, 1, 16},  {1, 1, 16},  {2, 7, 16},  {2, 7, 16}, {1, 1, 16}};
    for (int i = 0; i < 10; ++i) {
        EnemySlot& e = g.Enemies[static_cast<std::size_t>(i)];
        e.Type = looks[i].type, e.Sprite = looks[i].sprite, e.Width = e.Height = looks[i].size;
        e.Active = 1;
        e.X = 40.0 + 42.0 * i;
        e.Y = i == 0 ? 60.0 : 120.0 + 17.0 * (i % 4);
        e.AnimFrame = static_cast<int16_t>(e.Width == 16 ? i % 4 : 0);
        e.Param[ep::HitFlash] = static_cast<int16_t>(i % 3 == 0 ? 1000 : 0);  // some keep flashing
    }
    for (int i = 0; i < 30; ++i) {
        EnemyShotSlot& s = g.EnemyShots[static_cast<std::size_t>(i)];
        bool bar = i % 2 == 1;
        s.Active = 1, s.Kind = bar ? 2 : 1, s.Sprite = bar ? 6 : 2;
        s.Width = bar ? 64 : 5, s.Height = bar ? 20 : 16;
        s.X = 15.0 * i, s.Y = 150.0 + 9.0 * i;
    }
    for (int i = 0; i < 20; ++i) {
        ShotSlot& s = g.PlayerShots[static_cast<std::size_t>(i)];
        bool charge = i % 5 == 0;
        s.Active = 1, s.Kind = charge ? 2 : 1, s.Sprite = charge ? 5 : 1;
        s.Width = charge ? 64 : 16, s.Height = charge ? 32 : 20;
        s.X = 200.0 + 4.0 * i, s.Y = 400.0 - 19.0 * i;
    }
    struct EffectLook { int16_t sprite, w, h, frames; };
    const EffectLook effects[] = {{3, 96, 96, 4}, {4, 96, 96, 4}, {9, 96, 96, 5}, {8, 96, 96, 4},
                                  {11, 25, 15, 1}, {12, 50, 15, 1}};
    for (int i = 0; i < 12; ++i) {
        EffectSlot& f = g.Effects[static_cast<std::size_t>(i)];
        const EffectLook& look = effects[i % 6];
        f.Active = 1, f.Sprite = look.sprite, f.Width = look.w, f.Height = look.h;
        f.Frame = static_cast<int16_t>(i % look.frames);
        f.X = 30.0 + 37.0 * i, f.Y = 80.0 + 23.0 * (i % 5);
    }
}

// The floor: every pixel of one surface copied to another. (PlainCopy of a whole surface
// shares the pixels instead, so the copy is made here as plain memory.)
void BM_FullSurfaceCopy(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(SurfaceSize) * SurfaceSize;
    std::vector<uint32_t> from(n), to(n);
    for (std::size_t i = 0; i < n; ++i) from[i] = static_cast<uint32_t>(i) & 0xFFFFFF;
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), sizeof(uint32_t) * n);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullSurfaceCopy);

void BM_DrawFrameBusy(benchmark::State& state) {
    HeadlessPlatform platform;
    platform.KeepLastFrame = false;  // the window's side of showing a frame is not the drawer's cost
    Game g(platform);
    SetUpBusyPlay(g);
    DrawFrame(g);  // the texts are rendered once and kept
    for (auto _ : state) {
        DrawFrame(g);
        benchmark::DoNotOptimize(std::as_const(g.MSCREEN).Pixels.data());  // read only: keeps the record
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawFrameBusy);

// The part of a frame that does not depend on what is in play: clearing, copying, handing over.
void BM_DrawFrameEmpty(benchmark::State& state) {
    HeadlessPlatform platform;
    platform.KeepLastFrame = false;
    Game g(platform);
    g.GameMode = mode::Opening;  // no texts
    g.PlayerY = 600;
    for (auto _ : state) {
        DrawFrame(g);
        benchmark::DoNotOptimize(std::as_const(g.MSCREEN).Pixels.data());  // read only: keeps the record
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawFrameEmpty);

}  // namespace
}  // namespace nova
namespace nova {
namespace {
// The busy frame without its texts: shows what the HUD costs.
void BM_DrawFrameBusyNoText(benchmark::State& state) {
    HeadlessPlatform platform;
    platform.KeepLastFrame = false;
    Game g(platform);
    SetUpBusyPlay(g);
    g.GameMode = 99;
    DrawFrame(g);
    for (auto _ : state) {
        DrawFrame(g);
        benchmark::DoNotOptimize(std::as_const(g.MSCREEN).Pixels.data());  // read only: keeps the record
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawFrameBusyNoText);
}  // namespace
}  // namespace nova
