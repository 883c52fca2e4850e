// A replay played back in the real window (it needs the SDL platform, so it is built with it).
#include <cstdio>
#include <exception>

#include "platform/paths.h"
#include "platform/sdl/sdl_platform.h"
#include "replay/replay_commands.h"
#include "replay/replay_player.h"

namespace nova {

int PlayReplayInWindow(const std::filesystem::path& file) {
    const DecodedReplay decoded = ReadReplayFile(file);
    if (!decoded.Replay) {
        std::fprintf(stderr, "novaray: %s: %s\n", file.string().c_str(), decoded.Error.c_str());
        return 2;
    }
    try {
        SdlPlatform platform(SdlStart{ChooseGamePathsForThisProgram(), false});
        const ReplayOutcome outcome = PlayReplay(platform, *decoded.Replay);
        std::printf("%s\n", DescribeOutcome(outcome, *decoded.Replay).c_str());
        std::fflush(stdout);
        return outcome.Stopped || outcome.Matches(*decoded.Replay) ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "novaray: %s\n", e.what());
        return 2;
    }
}

}  // namespace nova
