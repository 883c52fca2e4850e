#pragma once
// Verifying a submitted run: its replay is played back headless through the real game code in
// a worker process of its own, under limits of processor time, memory and wall-clock time, so
// that no replay can take the server down with it. The worker is this program started again
// with `verify-worker`; it reads the replay's bytes on its standard input and writes one line.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "replay/replay_format.h"

namespace nova::ranking {

struct VerifierLimits {
    int CpuSeconds = 30;        // processor time of one playback
    int WallSeconds = 60;       // the worker is killed after this, whatever it does
    int64_t MemoryMiB = 768;    // address space of the worker (see MemoryLimitApplies)
    uint32_t MaxFrames = 200000;  // passes: about an hour and three quarters of play
};

struct Verification {
    bool Played = false;     // the replay was played back to its end (or its last recorded pass)
    ReplayEnd End = ReplayEnd::Quit;
    int Stage = 0, Score = 0;
    uint32_t Frames = 0;
    std::string Problem;     // when not played: why, for the answer to the player
};

// Server side: starts `program verify-worker` in `scratch` (a folder of its own, removed by the
// caller), hands it the bytes and waits for its line within the limits.
Verification VerifyInWorker(const std::filesystem::path& program, const std::vector<uint8_t>& bytes,
                            const VerifierLimits& limits, const std::filesystem::path& scratch);

// False in builds under the address sanitizer, whose shadow memory no address-space limit allows.
bool MemoryLimitApplies();

// Worker side: applies the limits to itself, reads the replay from standard input, plays it in
// `folder` and writes the outcome line on standard output. Returns the exit status.
int RunVerifierWorker(const VerifierLimits& limits, const std::filesystem::path& folder);

}  // namespace nova::ranking
