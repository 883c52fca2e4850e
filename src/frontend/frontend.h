#pragma once
// The screens around play and the records that outlive a run.
#include <cstdint>

namespace nova {
struct Game;

void InitStartupTables(Game& g);
void LoadDataFile(Game& g, int16_t kind);  // 0 score.dat, 1 option.dat
void SaveDataFile(Game& g, int16_t kind);
void TitleMenuStep(Game& g);
void OptionScreenStep(Game& g);
void RecordRankingEntry(Game& g);
void RunNameEntry(Game& g, int16_t difficulty, int16_t place);
void OpeningStep(Game& g);
void ReturnToTitle(Game& g);
}  // namespace nova
