#pragma once
// Plays a replay back through the real game code. ReplayPlayback is a thin decorator of the
// platform door: drawing, sound, the clock and the window go through to the real platform, while
// the buttons, the function keys and the menu commands come from the recording. The viewer's
// own F1, Esc or closing the window end the playback. No ranking entry is made and no data file
// is written: the game stops at its hand-over.
#include <cstdint>
#include <memory>
#include <string>

#include "replay/replay_format.h"
#include "replay/replay_hooks.h"

namespace nova {
struct SpriteSheets;

struct ReplayOutcome {
    bool Stopped = false;  // the viewer ended it (F1, Esc, closing the window)
    ReplayEnd End = ReplayEnd::Quit;  // how the game ended in playback (Quit: the recording ran out)
    int16_t Score = 0, Stage = 0;
    uint32_t Frames = 0;
    bool Matches(const ReplayData& r) const {
        return !Stopped && End == r.End && Score == r.Score && Stage == r.Stage && Frames == r.Frames;
    }
};

// Runs the whole game of `replay` on `real` (start-up, START, every pass to the end) and says
// where it ended. Paced by the real platform's clock at the replay's frame wait.
// `sheets` may be given to spare decoding them again (tests play many replays).
ReplayOutcome PlayReplay(Platform& real, const ReplayData& replay,
                         std::shared_ptr<const SpriteSheets> sheets = nullptr);

// "stage 3, score 12340, 4521 frames: match" (or the recorded values after "mismatch").
std::string DescribeOutcome(const ReplayOutcome& outcome, const ReplayData& replay);

}  // namespace nova
