// A finished game's place in the ranking of its difficulty.
#include "frontend/data_files.h"
#include "frontend/frontend.h"
#include "game/game.h"
#include "platform/sound.h"
#include "replay/replay_hooks.h"

namespace nova {

const char* const RankingNotSavedText = "ランキングを保存できませんでした";

int16_t RankingPlace(const Game& g) {
    if (g.Difficulty < 0 || g.Difficulty > 2) return NotRanked;
    const int base = g.Difficulty * 5;
    // Strictly greater: an equal score never moves an existing entry down.
    for (int16_t i = 0; i < 5; ++i) {
        if (g.Score > g.RankScore[base + i]) return i;
    }
    return NotRanked;
}

void RecordRankingEntry(Game& g) {
    if (g.Replay) g.Replay->OnHandOver(g, ReplayHandOver::Ranking);
    const int16_t place = RankingPlace(g);
    if (place == NotRanked) return;  // no sound, no name entry, no file
    const int base = g.Difficulty * 5;
    for (int i = 4; i > place; --i) {  // the old fifth place drops out
        g.RankScore[base + i] = g.RankScore[base + i - 1];
        g.RankName[base + i] = g.RankName[base + i - 1];
        g.RankStage[base + i] = g.RankStage[base + i - 1];
    }
    g.MenuCursor = 0;
    g.SoundLock = 0;  // so the fanfare is heard
    PlaySound(g, 8);
    g.RankScore[base + place] = g.Score;
    g.RankStage[base + place] = g.Stage;
    NoteRankingEntry(g, g.Difficulty, place);
    RunNameEntry(g, g.Difficulty, place);
    // A ranking the player just earned and that could not be kept is said, not lost in silence.
    if (!SaveDataFile(g, datafile::Score))
        g.platform.MessageBox(std::string(RankingNotSavedText) + "\n" + g.LastSaveProblem);
}

}  // namespace nova
