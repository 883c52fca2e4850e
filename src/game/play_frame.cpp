// One frame of play, and the stage clock's script: intro, waves, the halt, the boss, the clear.
#include "game/play_frame.h"

#include "game/enemies.h"
#include "game/game.h"
#include "game/player.h"
#include "game/shots.h"
#include "game/stage_tables.h"
#include "platform/input.h"
#include "render/frame_drawer.h"

namespace nova {

namespace {
// StageTable and EscortCounts have three difficulty rows, 0 to 2, so this test must come before
// Difficulty indexes either of them.
bool HasDifficultyRow(const Game& g) { return g.Difficulty >= 0 && g.Difficulty <= 2; }
}  // namespace

void PlayFrame(Game& g) {
    UpdatePlayObjects(g);
    if (g.HandOverDue != HandOver::None) return;  // the game is over: the frame stops here
    DrawFrame(g);
    AdvanceStageClock(g);
}

void UpdatePlayObjects(Game& g) {
    PollInput(g);
    UpdatePlayer(g);
    // UpdatePlayer can end the game here; returning leaves enemies, shots and effects as they
    // were, and PlayFrame then skips the drawing and the clock.
    if (g.HandOverDue != HandOver::None) return;
    if (g.StageFrame > 0) {
        const int waveSize = g.WaveSize;  // taken once, before the loop
        for (int i = 0; i < waveSize && i < EnemyCount; ++i) {
            if (g.Enemies[i].Type != 0 && g.Enemies[i].Active != 0) UpdateEnemy(g, i, g.Enemies[i].Type);
        }
    }
    UpdatePlayerShots(g);
    for (int i = 0; i < EnemyShotCount; ++i) {
        if (g.EnemyShots[i].Active != 0) UpdateEnemyShot(g, i);
    }
    for (int i = 0; i < EffectCount; ++i) {
        if (g.Effects[i].Active != 0) UpdateEffect(g, i);
    }
}

void AdvanceStageClock(Game& g) {
    g.StageFrame = static_cast<int16_t>(g.StageFrame + 1);
    auto& wc = g.WaveControl;
    if (wc[wave::SpecialDue] == 0 && g.StageFrame > 0) wc[wave::SpecialTimer] = static_cast<int16_t>(wc[wave::SpecialTimer] + 1);
    // The comparison is strict: an interval of 80 makes a special due when the timer reaches 81.
    // The timer then stands still until SpawnWaveEnemy clears both entries.
    if (wc[wave::SpecialTimer] > wc[wave::SpecialInterval]) wc[wave::SpecialDue] = 1;

    // The events below test for exact frames, so the clock must move in steps of one. Holding it
    // at 1700, past the last event at 1600, keeps the boss from being spawned twice.
    if (g.StageFrame > 1700) {
        g.StageFrame = 1700;  // the clock waits here for the boss
    } else if (g.StageFrame == 1500) {
        if (g.Stage <= 4) g.ScrollOn = 0;  // the boss approaches: the stars stop
    } else {
        if (g.StageFrame == 1600) SpawnBossGroup(g, g.Stage);
        if (g.StageFrame == 0) {
            for (int i = 0; i < g.WaveSize && i < EnemyCount; ++i) SpawnWaveEnemy(g, i);
        }
        // SetupStage starts the ending stage at -300, so this comes 100 clock steps later.
        if (g.StageFrame == -200 && g.Stage == EndingStage) g.GameMode = mode::Ending;
    }

    if (g.SoundLock > 0) {
        g.SoundLock = static_cast<int16_t>(g.SoundLock - 1);
        if (g.SoundLock <= 0) g.SoundLock = 0;
    }
}

void SetupStage(Game& g, int16_t stage) {
    auto& wc = g.WaveControl;
    wc.fill(0);
    wc[wave::SpecialTimer] = 0;
    wc[wave::SpecialInterval] = 10;
    wc[wave::SpecialDue] = 0;
    wc[3] = 20;
    wc[wave::Type2Percent] = 10;
    // Without a table row the defaults above stay and WaveSize keeps its earlier value, as happens
    // on the ending stage.
    if (HasDifficultyRow(g) && stage >= 1 && stage <= FinalStage) {
        const StageRow& row = StageTable[g.Difficulty][stage - 1];
        g.WaveSize = row.WaveSize;
        wc[wave::SpecialInterval] = row.SpecialInterval;
        wc[wave::Type2Percent] = row.Type2Percent;
    }
    g.ScrollOn = Bool16True;
    g.StageFrame = stage == EndingStage ? -300 : -200;
}

void SpawnWaveEnemy(Game& g, int slot) {
    if (g.StageFrame > 1500 && g.Stage <= 4) return;  // the field empties for the boss
    int16_t type = 1;
    // The roll runs from 1 to 100 inclusive, so 0 percent never gives type 2. It is drawn even
    // when a special replaces the result below.
    if (RandomInt(g, 1, 100) <= g.WaveControl[wave::Type2Percent]) type = 2;
    if (g.WaveControl[wave::SpecialDue] == 1 && g.StageFrame < 1500) {
        g.WaveControl[wave::SpecialDue] = 0;
        g.WaveControl[wave::SpecialTimer] = 0;
        type = 3;
    }
    InitEnemy(g, slot, type);
}

void SpawnBossGroup(Game& g, int16_t stage) {
    if (stage == FinalStage) {
        InitEnemy(g, 0, 100);
        if (g.Difficulty == 1) InitEnemy(g, 1, 98);
        if (g.Difficulty == 2) InitEnemy(g, 1, 99);
        return;
    }
    InitEnemy(g, 0, 10);
    // Difficulty 1 on stage 3 reads EscortCounts[1][2], which is 4, so type 15 goes into slots 1
    // to 4, next to the boss in slot 0.
    const int escorts = (HasDifficultyRow(g) && stage >= 1 && stage <= 4) ? EscortCounts[g.Difficulty][stage - 1] : 0;
    for (int i = 1; i <= escorts; ++i) InitEnemy(g, i, 15);
}

void ClearStage(Game& g) {
    // WaveSize still belongs to the stage just beaten, because SetupStage runs last. DestroyEnemy
    // has already made the boss inactive, so it gets no second burst here.
    for (int i = 0; i < g.WaveSize && i < EnemyCount; ++i) {
        EnemySlot& e = g.Enemies[i];
        if (e.Active > 0) {
            SpawnEffect(g, i, e.Type <= 2 ? 1 : 2);  // no points, no sound
            e.Active = 0;
            e.Y = 500;
            e.DX = 0;
            e.DY = 0;
        }
    }
    for (auto& s : g.EnemyShots) s.Active = 0;
    if (g.Stage < FinalStage) g.Lives = static_cast<int16_t>(g.Lives + 1);
    g.Stage = static_cast<int16_t>(g.Stage + 1);
    SetupStage(g, g.Stage);
}

}  // namespace nova
