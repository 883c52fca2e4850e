#pragma once
// The replay commands of the program: play a replay in the window, or verify it headless.
#include <filesystem>

#include "replay/replay_format.h"

namespace nova {

// Plays the replay in the real window at its recorded frame period with the real drawing and
// sounds; F1 or Esc ends it. Prints the outcome line. 0 match (or ended by the viewer),
// 1 mismatch, 2 the file cannot be read or no window can be opened.
int PlayReplayInWindow(const std::filesystem::path& file);

// Plays the replay on the headless platform at full speed and prints one line: stage reached,
// final score, frames, and whether they match the replay's recorded end. 0 match, 1 mismatch,
// 2 the file cannot be read (the reason goes to stderr).
int VerifyReplayFile(const std::filesystem::path& file);

// The file read and decoded; a file that cannot be opened gives an Error too.
DecodedReplay ReadReplayFile(const std::filesystem::path& file);

}  // namespace nova
