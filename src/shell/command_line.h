#pragma once
// The program's command line: its options, the usage text and the exit statuses, and the run
// of the game that follows. main hands over its arguments and what only the desktop program
// has (the SDL platform, the wall clock for the seed); everything else happens here.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/paths.h"

namespace nova {

class Platform;

namespace exitcode {
constexpr int Ok = 0;           // the game ended normally, or the information asked for was printed
constexpr int Failed = 1;       // the game could not start (no display, no window)
constexpr int BadUsage = 2;     // the command line was wrong; one line said what and pointed to --help
}  // namespace exitcode

enum class ProgramAction { Play, Help, Version, Paths, Replay, Verify, Submit };

struct CommandLineOptions {
    ProgramAction Action = ProgramAction::Play;
    RunRequest Request;                  // --windowed / --fullscreen, --scale N
    bool Verbose = false;                // --verbose
    std::filesystem::path ReplayFile;    // --replay FILE, --verify FILE, --submit FILE
    std::string SubmitName, SubmitServer;  // --name NAME, --server URL (with --submit)
};

struct ParsedCommandLine {
    CommandLineOptions Options;
    std::string Error;  // what is wrong with the command line; empty when it is right
};

// `args` are the arguments after the program's name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();
std::string VersionText();
// Every file the game reads or writes, where it is and whether it is there yet.
std::string PathsText(const GamePaths& paths, const FileProbe& probe);

// The window preset an option.dat entry 5 stands for: 1 to 4; 0 (older files) and anything
// else mean 1.
int WindowScaleSetting(int16_t entry);

// A replay entry point: plays or checks the recording in the file, returns the exit status.
using ReplayEntry = std::function<int(const std::filesystem::path&)>;

// What only the program that owns the desktop can give.
struct ProgramServices {
    std::function<GamePaths()> ChoosePaths;
    // Starts the platform; throws std::exception with a text that names the cause.
    std::function<std::unique_ptr<Platform>(const GamePaths&, bool verbose)> OpenPlatform;
    std::function<uint64_t()> Seed;
    std::function<void()> AfterQuit;  // runs once the game has quit, before the platform shuts down
    ReplayEntry PlayReplay;    // empty: this build plays no replays
    ReplayEntry VerifyReplay;  // empty: this build checks no replays
    std::function<int(const CommandLineOptions&)> SubmitRun;  // empty: this build sends nothing
};

// Carries out the command line: prints what was asked for, or plays the game until it quits.
// Returns the exit status.
int RunCommandLine(const std::vector<std::string>& args, const ProgramServices& services,
                   std::ostream& out, std::ostream& err);

}  // namespace nova
