// NOVA RAY: the desktop program. The command line decides what to do; the game runs on SDL.
#include <chrono>
#include <iostream>

#include "platform/sdl/sdl_platform.h"
#include "replay/replay_commands.h"
#include "shell/command_line.h"

int main(int argc, char** argv) {
    nova::ProgramServices desktop;
    desktop.ChoosePaths = nova::ChooseGamePathsForThisProgram;
    desktop.OpenPlatform = [](const nova::GamePaths& paths, bool verbose) -> std::unique_ptr<nova::Platform> {
        return std::make_unique<nova::SdlPlatform>(nova::SdlStart{paths, verbose});
    };
    desktop.AfterQuit = [] { nova::SdlPlatform::LeaveWithin(800); };  // no driver may hold the way out
    desktop.PlayReplay = [](const std::filesystem::path& file) { return nova::PlayReplayInWindow(file); };
    desktop.VerifyReplay = [](const std::filesystem::path& file) { return nova::VerifyReplayFile(file); };
    desktop.Seed = [] { return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()); };
    return nova::RunCommandLine({argv + (argc > 0 ? 1 : 0), argv + argc}, desktop, std::cout, std::cerr);
}
