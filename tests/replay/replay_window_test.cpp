// `--replay` in a window of SDL's dummy video driver: the whole game plays through the real SDL
// platform and ends as recorded, and the program's folder is left as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <unistd.h>

#include "platform/files.h"
#include "platform/sdl/sdl_platform.h"
#include "replay/replay_session.h"
#include "replay/scripted_pilot.h"

namespace nova {
namespace {

std::map<std::string, std::filesystem::file_time_type> Listing(const std::filesystem::path& folder) {
    std::map<std::string, std::filesystem::file_time_type> out;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        out[it->path().string()] = it->last_write_time(ec);
    return out;
}

TEST(ReplayWindow, PlaysTheGameInTheWindowAndWritesNothing) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::ReplaySession s(21);
    s.g.FrameWait = 0;  // unpaced, so the test takes no longer than the game's work
    s.StartFromTitle();
    const testing::RecordedGame played = s.Play([](Game& g, HeadlessPlatform& p, int pass) {
        testing::ScriptedPilot(g, p, pass);
        if (pass == 400) p.PostKeyDown(vk::F1);
    });
    ASSERT_EQ(played.Replay.End, ReplayEnd::Title);
    const auto file = std::filesystem::temp_directory_path() / ("novaray-window-" + std::to_string(::getpid()) + ".nrr");
    ASSERT_NE(SaveFile(file, played.Bytes), SaveOutcome::Skipped);

    const auto programFolder = SdlPlatform().ProgramFolder();
    const auto before = Listing(programFolder / "d");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(PlayReplayInWindow(file), 0);
    const std::string line = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(line.find(": match"), std::string::npos) << line;
    EXPECT_NE(line.find("402 frames"), std::string::npos) << line;
    EXPECT_EQ(Listing(programFolder / "d"), before);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace nova
