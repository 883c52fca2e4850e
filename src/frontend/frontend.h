#pragma once
// The screens around play and the records that outlive a run.
#include <cstdint>
#include <string>

namespace nova {
struct Game;

void InitStartupTables(Game& g);
void LoadDataFile(Game& g, int16_t kind);  // 0 score.dat, 1 option.dat
// False when nothing could be saved: the player was told (Warn), LastSaveProblem says where and why.
bool SaveDataFile(Game& g, int16_t kind);
void TitleMenuStep(Game& g);
void StartNewGame(Game& g);  // the title's START: the values a game starts from, stage 1 set up
void OptionScreenStep(Game& g);
void RecordRankingEntry(Game& g);
extern const char* const RankingNotSavedText;  // the message box's first line when score.dat could not be saved
// The place 0..4 that Score earns in the ranking of Difficulty, or NotRanked.
int16_t RankingPlace(const Game& g);
void RunNameEntry(Game& g, int16_t difficulty, int16_t place);
void DrawNameEntryBackground(Game& g, int16_t difficulty, int16_t place);  // on DISPLAY
void DrawNameSlots(Game& g);          // the seven slots and their underlines, on MSCREEN
std::string EnteredName(const Game& g);  // slots 0..6 joined, UTF-8
void OpeningStep(Game& g);
void ReturnToTitle(Game& g);
}  // namespace nova
