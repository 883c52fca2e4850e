// NOVA RAY: the desktop program. The command line decides what to do; the game runs on SDL.
#include <chrono>
#include <future>
#include <iostream>
#include <system_error>

#include "platform/sdl/sdl_platform.h"
#include "platform/windows_console.h"
#include "render/sheets.h"
#include "replay/replay_commands.h"
#include "shell/command_line.h"
#include "shell/submit.h"

#ifdef _WIN32
#include <SDL_main.h>  // Windows starts the program at SDL's WinMain, which passes the arguments as UTF-8
#endif

int main(int argc, char** argv) {
    nova::AttachToStartingConsole();
    nova::ProgramServices desktop;
    desktop.ChoosePaths = nova::ChooseGamePathsForThisProgram;
    desktop.OpenPlatform = [](const nova::GamePaths& paths, bool verbose) -> std::unique_ptr<nova::Platform> {
        // The sheets are decoded on a second thread while the window opens, which is mostly
        // waiting for the display; without that thread they are decoded when first needed.
        std::future<void> sheets;
        try {
            sheets = std::async(std::launch::async, [] { nova::LoadDrawingSheets(); });
        } catch (const std::system_error&) {
        }
        return std::make_unique<nova::SdlPlatform>(nova::SdlStart{paths, verbose});
    };
    desktop.AfterQuit = [] { nova::SdlPlatform::LeaveWithin(800); };  // no driver may hold the way out
    desktop.PlayReplay = [](const std::filesystem::path& file) { return nova::PlayReplayInWindow(file); };
    desktop.VerifyReplay = [](const std::filesystem::path& file) { return nova::VerifyReplayFile(file); };
#ifdef NOVA_HAVE_CURL
    desktop.SubmitRun = [](const nova::CommandLineOptions& o) {
        return nova::SubmitReplayFile({o.ReplayFile, o.SubmitName, o.SubmitServer}, nova::PostReplayWithCurl, std::cout,
                                      std::cerr);
    };
#endif
    desktop.Seed = [] { return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()); };
    return nova::RunCommandLine({argv + (argc > 0 ? 1 : 0), argv + argc}, desktop, std::cout, std::cerr);
}
