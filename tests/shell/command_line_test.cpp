// The command line: every option, the wrong ones, and what a run with them leaves in option.dat.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/headless/headless_platform.h"
#include "shell/command_line.h"

namespace nova {
namespace {

namespace fs = std::filesystem;

// --- parsing ------------------------------------------------------------------------------------

struct ParseCase {
    std::vector<std::string> args;
    ProgramAction action;
    // For windowed, -1 means that the command line did not ask, 0 full screen and 1 a window. For
    // scale, 0 means not asked.
    int16_t windowed, scale;
    bool verbose;
    // "" stands for no replay file and compares equal to an empty path.
    const char* replayFile;
    const char* error;  // a part of the error text; "" when the line is right
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, ReadsTheOptions) {
    const ParseCase& c = GetParam();
    const ParsedCommandLine parsed = ParseCommandLine(c.args);
    // A row with an error is checked for its message alone, so the other columns of such rows have
    // no effect.
    if (*c.error != '\0') {
        EXPECT_NE(parsed.Error.find(c.error), std::string::npos) << "error was: " << parsed.Error;
        return;
    }
    ASSERT_EQ(parsed.Error, "");
    EXPECT_EQ(parsed.Options.Action, c.action);
    EXPECT_EQ(parsed.Options.Request.Windowed, c.windowed);
    EXPECT_EQ(parsed.Options.Request.WindowScale, c.scale);
    EXPECT_EQ(parsed.Options.Verbose, c.verbose);
    EXPECT_EQ(parsed.Options.ReplayFile, fs::path(c.replayFile));
}

using A = ProgramAction;
// Each option is tried alone, then with others where the combination has a rule: a repeated
// --fullscreen is fine, while --windowed with --fullscreen is refused. The scale rows take both
// ends of 1 to 4 and the values just outside, 0 and 5. Values may follow as the next argument or
// after an equals sign.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ParseTest,
    ::testing::Values(
        ParseCase{{}, A::Play, -1, 0, false, "", ""},
        ParseCase{{"--windowed"}, A::Play, 1, 0, false, "", ""},
        ParseCase{{"--fullscreen"}, A::Play, 0, 0, false, "", ""},
        ParseCase{{"--fullscreen", "--fullscreen"}, A::Play, 0, 0, false, "", ""},
        ParseCase{{"--scale", "1"}, A::Play, -1, 1, false, "", ""},
        ParseCase{{"--scale=4", "--windowed", "--verbose"}, A::Play, 1, 4, true, "", ""},
        ParseCase{{"--help"}, A::Help, -1, 0, false, "", ""},
        ParseCase{{"-h"}, A::Help, -1, 0, false, "", ""},
        ParseCase{{"--version"}, A::Version, -1, 0, false, "", ""},
        ParseCase{{"--paths"}, A::Paths, -1, 0, false, "", ""},
        // Help answers whatever else is asked; the version outranks the paths.
        ParseCase{{"--scale", "2", "--paths", "--help"}, A::Help, -1, 2, false, "", ""},
        ParseCase{{"--paths", "--version"}, A::Version, -1, 0, false, "", ""},
        ParseCase{{"--replay", "run.rec"}, A::Replay, -1, 0, false, "run.rec", ""},
        ParseCase{{"--verify=a b.rec"}, A::Verify, -1, 0, false, "a b.rec", ""},
        ParseCase{{"--bogus"}, A::Play, 0, 0, false, "", "unknown option '--bogus'"},
        ParseCase{{"-x"}, A::Play, 0, 0, false, "", "unknown option '-x'"},
        ParseCase{{"play"}, A::Play, 0, 0, false, "", "unexpected argument 'play'"},
        ParseCase{{"--windowed", "--fullscreen"}, A::Play, 0, 0, false, "", "cannot be used together"},
        ParseCase{{"--scale"}, A::Play, 0, 0, false, "", "--scale needs a value"},
        ParseCase{{"--scale", "0"}, A::Play, 0, 0, false, "", "from 1 to 4, not '0'"},
        ParseCase{{"--scale", "5"}, A::Play, 0, 0, false, "", "from 1 to 4, not '5'"},
        ParseCase{{"--scale", "2x"}, A::Play, 0, 0, false, "", "not '2x'"},
        ParseCase{{"--scale="}, A::Play, 0, 0, false, "", "not ''"},
        ParseCase{{"--windowed=1"}, A::Play, 0, 0, false, "", "--windowed takes no value"},
        ParseCase{{"--replay"}, A::Play, 0, 0, false, "", "--replay needs a value"},
        ParseCase{{"--verify="}, A::Play, 0, 0, false, "", "needs the name of a replay file"},
        ParseCase{{"--replay", "a", "--verify", "b"}, A::Play, 0, 0, false, "", "cannot be combined"}));

// --- running ------------------------------------------------------------------------------------

// A game folder with d/ and a headless platform that quits the game with Esc once it runs,
// pressing F2 a given number of times before that. What the run did is kept after the
// platform is gone.
class CommandLineRun : public ::testing::Test {
protected:
    // Filled in by the platform and read by the tests after RunCommandLine has destroyed it, which
    // is why it belongs to the fixture.
    struct Seen {
        bool opened = false, fullScreenAtStart = false;
        int windowScale = 0;
        bool verbose = false;
    };

    struct QuittingPlatform : HeadlessPlatform {
        QuittingPlatform(const fs::path& folder, Seen& seen, int f2Presses) : HeadlessPlatform(folder), seen_(seen) {
            // Key events are posted in advance with their times, 200 apart. Without F2 the Esc
            // comes at 400; with two presses F2 goes down at 200 and 400 and Esc at 800, so the
            // quit follows the last switch.
            uint32_t at = 200;
            for (int i = 0; i < f2Presses; ++i, at += 200) {
                PostKeyDown(vk::F2, at);
                PostKeyUp(vk::F2, at + 50);
            }
            PostKeyDown(vk::Esc, at + 200);
        }
        void ShowWindow() override {
            HeadlessPlatform::ShowWindow();
            // Read after the base class has shown the window, and before any F2 can change it.
            seen_.fullScreenAtStart = FullScreen;
        }
        // The scale is taken as late as possible, when the run is over. The base part of the
        // object still exists here, because a derived destructor runs first.
        ~QuittingPlatform() override { seen_.windowScale = WindowScale; }
        Seen& seen_;
    };

    fs::path folder = fs::temp_directory_path() / ("novaray-cli-" + std::to_string(::getpid()));
    Seen seen;
    int f2Presses = 0;
    std::ostringstream out, err;

    void SetUp() override {
        // Clears what an interrupted earlier run with the same process id may have left, so a
        // stale option.dat cannot influence the test.
        fs::remove_all(folder);
        fs::create_directories(folder / "d");
    }
    void TearDown() override { fs::remove_all(folder); }

    // Builds services that keep the run inside the test folder. PlayReplay and VerifyReplay are
    // left unset, which is how a build without replays looks to RunCommandLine.
    ProgramServices Services() {
        ProgramServices s;
        s.ChoosePaths = [this] {
            GamePaths p;
            p.ProgramFolder = folder;
            p.DataFolder = p.WaveFolder = folder / "d";
            p.Portable = true;
            return p;
        };
        s.OpenPlatform = [this](const GamePaths&, bool verbose) -> std::unique_ptr<Platform> {
            seen.opened = true;
            seen.verbose = verbose;
            // f2Presses is read when the platform is opened, so a test has to set it before
            // calling Run.
            return std::make_unique<QuittingPlatform>(folder, seen, f2Presses);
        };
        // A fixed seed makes each run play the same game.
        s.Seed = [] { return uint64_t{5}; };
        return s;
    }

    int Run(const std::vector<std::string>& args) { return RunCommandLine(args, Services(), out, err); }

    // Writes 16 entries of 16 bits, low byte first, 32 bytes in all. The order is spelled out so
    // that the file does not depend on the machine: -3 is FFFD and is written as FD FF.
    void WriteOptions(int16_t windowed, int16_t scale) {
        std::vector<int16_t> entries(16, 0);
        entries[1] = 30;
        entries[4] = windowed;
        entries[5] = scale;
        entries[10] = 1;
        entries[11] = 2;
        std::ofstream f(folder / "d" / "option.dat", std::ios::binary);
        for (int16_t v : entries) {
            const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
            f.write(bytes, 2);
        }
    }
    // Reads an entry back the way WriteOptions stores it: entry 5 is bytes 10 and 11, and FD FF
    // becomes -3 again through the cast. A missing or short file gives -999, a value no test
    // expects. The entry must be from 0 to 15.
    int16_t SavedEntry(int entry) {
        std::ifstream f(folder / "d" / "option.dat", std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
        if (bytes.size() < 32) return -999;
        return static_cast<int16_t>(bytes[2 * entry] | (bytes[2 * entry + 1] << 8));
    }
};

TEST_F(CommandLineRun, InformationOptionsPrintAndExitWithoutOpeningTheWindow) {
    EXPECT_EQ(Run({"--help"}), exitcode::Ok);
    EXPECT_NE(out.str().find("Usage: novaray"), std::string::npos);
    for (const char* option : {"--windowed", "--fullscreen", "--scale N", "--paths", "--replay FILE", "--verify FILE",
                               "--verbose", "--version"})
        EXPECT_NE(out.str().find(option), std::string::npos) << option;

    // The stream collects the output of all runs, so it is emptied to keep the help text out of
    // the next checks.
    out.str("");
    EXPECT_EQ(Run({"--version"}), exitcode::Ok);
    // rfind with position 0 can match only at the very start, so this tests the beginning of the
    // text.
    EXPECT_EQ(out.str().rfind("NOVA RAY ", 0), 0u) << out.str();

    out.str("");
    // Creates one of the two files, so that both forms appear: the ranking line ends right after
    // its path, while the settings line is marked as not written yet.
    std::ofstream(folder / "d" / "score.dat") << "x";
    EXPECT_EQ(Run({"--paths"}), exitcode::Ok);
    const auto d = [this](const char* name) { return (folder / "d" / name).string(); };
    EXPECT_NE(out.str().find("ranking      " + d("score.dat") + "\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("settings     " + d("option.dat") + "  (not written yet)"), std::string::npos);
    EXPECT_NE(out.str().find("replays      " + d("replays")), std::string::npos);
    EXPECT_NE(out.str().find("portable"), std::string::npos);
    EXPECT_FALSE(seen.opened);
    EXPECT_EQ(err.str(), "");
}

// One line naming the fault and where the usage is, as command-line programs do; never the
// whole usage, which would push the fault off the top of a small terminal.
TEST_F(CommandLineRun, AWrongCommandLineNamesTheFaultInOneLineAndExitsWithTwo) {
    // Whole lines, compared exactly: wording, quotes, the hint and the single line break are all
    // fixed here.
    const struct {
        std::vector<std::string> args;
        const char* line;
    } cases[] = {
        {{"--scale", "7"}, "novaray: --scale takes a whole number from 1 to 4, not '7'; try 'novaray --help'\n"},
        {{"--bogus"}, "novaray: unknown option '--bogus'; try 'novaray --help'\n"},
        {{"stray"}, "novaray: unexpected argument 'stray'; try 'novaray --help'\n"},
        {{"--paths=yes"}, "novaray: --paths takes no value; try 'novaray --help'\n"},
    };
    for (const auto& c : cases) {
        // Both streams are emptied for each case, otherwise the exact comparison would see the
        // lines of the cases before.
        out.str("");
        err.str("");
        EXPECT_EQ(Run(c.args), exitcode::BadUsage) << c.line;
        EXPECT_EQ(err.str(), c.line);
        EXPECT_EQ(out.str(), "");
        EXPECT_FALSE(seen.opened);
    }
}

TEST_F(CommandLineRun, ANoDisplayFailureIsReportedWithItsCauseAndExitsWithOne) {
    auto services = Services();
    // Replaces just the opening of the platform. The exception must not leave RunCommandLine; its
    // text becomes the message after the program's name.
    services.OpenPlatform = [](const GamePaths&, bool) -> std::unique_ptr<Platform> {
        throw std::runtime_error("no display reachable: DISPLAY=:9 cannot be opened");
    };
    EXPECT_EQ(RunCommandLine({}, services, out, err), exitcode::Failed);
    EXPECT_EQ(err.str(), "novaray: no display reachable: DISPLAY=:9 cannot be opened\n");
}

TEST_F(CommandLineRun, ReplaysGoToTheirEntryPointsOrAreRefusedWhenTheBuildHasNone) {
    // Services() sets no replay functions, so a correctly written option is still refused, and
    // before a platform is opened.
    EXPECT_EQ(Run({"--replay", "a.rec"}), exitcode::BadUsage);
    EXPECT_EQ(err.str(), "novaray: replays are not available in this build\n");
    EXPECT_FALSE(seen.opened);

    auto services = Services();
    fs::path played, verified;
    // The two functions return different values so that the checks below can tell that
    // RunCommandLine passes the result on as the exit status.
    services.PlayReplay = [&](const fs::path& f) { played = f; return 0; };
    services.VerifyReplay = [&](const fs::path& f) { verified = f; return 1; };
    EXPECT_EQ(RunCommandLine({"--replay", "a.rec"}, services, out, err), 0);
    EXPECT_EQ(RunCommandLine({"--verify", "b.rec"}, services, out, err), 1);
    EXPECT_EQ(played, fs::path("a.rec"));
    EXPECT_EQ(verified, fs::path("b.rec"));
}

// A presentation asked for on the command line is for that run: quitting keeps the stored one
// in option.dat, unless the player switched with F2 during the run, which is saved as always.
struct PresentationCase {
    // Entry 4 of option.dat: 1 for a window, 0 for full screen. The field saved uses the same
    // values and is what the file must hold after quitting.
    int16_t stored;
    const char* flag;
    int f2Presses;
    bool fullScreenAtStart;
    int16_t saved;
};

// gtest finds this overload by the argument's type and uses it to describe a failing case; without
// it the struct would be printed as raw bytes.
void PrintTo(const PresentationCase& c, std::ostream* os) {
    *os << "stored " << c.stored << ", '" << c.flag << "', " << c.f2Presses << " F2";
}

class PresentationRun : public CommandLineRun, public ::testing::WithParamInterface<PresentationCase> {};

TEST_P(PresentationRun, SavesWhatThePlayerExpects) {
    const auto& c = GetParam();
    WriteOptions(c.stored, 0);
    f2Presses = c.f2Presses;
    std::vector<std::string> args;
    // An empty flag means a run without arguments, so the stored presentation decides.
    if (*c.flag != '\0') args.push_back(c.flag);
    ASSERT_EQ(Run(args), exitcode::Ok) << err.str();
    EXPECT_EQ(seen.fullScreenAtStart, c.fullScreenAtStart);
    EXPECT_EQ(SavedEntry(4), c.saved);
}

// In the first two cases the flag wins at the start but the stored value survives. In the third
// the run starts in a window, one F2 makes it full screen, and 0 is saved over the stored 1. In
// the fourth two presses lead back to where the run began, and the stored 1 stays. The last two
// start from the stored value alone.
INSTANTIATE_TEST_SUITE_P(Runs, PresentationRun,
                         ::testing::Values(PresentationCase{1, "--fullscreen", 0, true, 1},
                                           PresentationCase{0, "--windowed", 0, false, 0},
                                           PresentationCase{1, "--windowed", 1, false, 0},
                                           PresentationCase{1, "--fullscreen", 2, true, 1},
                                           PresentationCase{0, "", 1, true, 1},
                                           PresentationCase{1, "", 0, false, 1}));

// option.dat entry 5 is the window preset: --scale stores it, a stored one is used, and a value
// out of range is used as 1x but stored back as it was.
struct ScaleCase {
    // Here stored and saved are entry 5 as written in the file, while scaleUsed is what the
    // platform ended up with; the two differ when the stored value is out of range.
    int16_t stored;
    const char* scaleArg;
    int scaleUsed;
    int16_t saved;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << "stored " << c.stored << ", --scale '" << c.scaleArg << "'"; }

class ScaleRun : public CommandLineRun, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleRun, KeepsThePresetInEntryFive) {
    const auto& c = GetParam();
    // Stored as windowed, so the run uses the window that the preset applies to.
    WriteOptions(1, c.stored);
    std::vector<std::string> args;
    if (*c.scaleArg != '\0') args = {"--scale", c.scaleArg};
    ASSERT_EQ(Run(args), exitcode::Ok) << err.str();
    EXPECT_EQ(seen.windowScale, c.scaleUsed);
    EXPECT_EQ(SavedEntry(5), c.saved);
}

// Asking for 3 over a stored 0 uses and saves 3, and asking for 1 replaces a stored 4. Without the
// option, 9 and -3 run at 1x and are written back as 9 and -3, so correcting the value in use must
// not touch the stored one. A stored 0 also runs at 1x.
INSTANTIATE_TEST_SUITE_P(Runs, ScaleRun,
                         ::testing::Values(ScaleCase{0, "", 1, 0}, ScaleCase{0, "3", 3, 3}, ScaleCase{2, "", 2, 2},
                                           ScaleCase{4, "1", 1, 1}, ScaleCase{9, "", 1, 9}, ScaleCase{-3, "", 1, -3}));

TEST_F(CommandLineRun, VerboseReachesThePlatformAndTellsWhereTheFilesAre) {
    ASSERT_EQ(Run({"--verbose"}), exitcode::Ok);
    EXPECT_TRUE(seen.verbose);
    // The message goes to the error stream, which leaves standard output to what the information
    // options print.
    EXPECT_NE(err.str().find("portable data folder " + (folder / "d").string()), std::string::npos) << err.str();
}

}  // namespace
}  // namespace nova
