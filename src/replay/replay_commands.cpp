// Verifying a replay headless; the window playback lives beside the SDL platform.
#include "replay/replay_commands.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "replay/replay_player.h"

namespace nova {

DecodedReplay ReadReplayFile(const std::filesystem::path& file) {
    // One byte more than a replay may hold, so a bigger file is refused rather than cut.
    std::string whyNot;
    const auto bytes = ReadFileCapped(file, MaxReplayBytes + 1, &whyNot);
    if (!bytes) return {std::nullopt, "cannot open it: " + whyNot};
    return DecodeReplay(bytes->data(), bytes->size());
}

int VerifyReplayFile(const std::filesystem::path& file) {
    const DecodedReplay decoded = ReadReplayFile(file);
    if (!decoded.Replay) {
        std::fprintf(stderr, "novaray: %s: %s\n", file.string().c_str(), decoded.Error.c_str());
        return 2;
    }
    HeadlessPlatform platform;  // its own empty folder: nothing of the player's is read or written
    if (!platform.FolderProblem().empty()) {
        std::fprintf(stderr, "novaray: cannot check %s: no temporary folder of its own can be made (%s)\n",
                     file.string().c_str(), platform.FolderProblem().c_str());
        return 2;
    }
    platform.KeepLastFrame = false;
    const ReplayOutcome outcome = PlayReplay(platform, *decoded.Replay);
    std::printf("%s\n", DescribeOutcome(outcome, *decoded.Replay).c_str());
    std::fflush(stdout);
    return outcome.Matches(*decoded.Replay) ? 0 : 1;
}

}  // namespace nova
