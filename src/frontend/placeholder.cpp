// placeholder until the front end is built
#include "frontend/frontend.h"
#include "game/game.h"
namespace nova {
// Reads no data file, so every call puts these same five values back over any changes.
void InitStartupTables(Game& g) { g.Options[1] = 30; g.Options[4] = 1; g.FrameWait = 30; g.ChargeFrames = 24; g.ScrollOn = -1; }
void LoadDataFile(Game&, int16_t) {}
void SaveDataFile(Game&, int16_t) {}
void TitleMenuStep(Game&) {}
void OptionScreenStep(Game&) {}
void RecordRankingEntry(Game&) {}
void RunNameEntry(Game&, int16_t, int16_t) {}
// Switches mode on the first call, with no phases, timers or input, to the same value
// ReturnToTitle sets.
void OpeningStep(Game& g) { g.GameMode = 1; }
void ReturnToTitle(Game& g) { g.GameMode = 1; }
}  // namespace nova
