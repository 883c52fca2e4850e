/*
 * Turns the program's arguments into options and one action, then carries that action out.
 * ParseCommandLine looks each argument up in OptionSpecs, whose Apply functions write into the
 * ParsedCommandLine, and the first Error ends the parsing. RunCommandLine reports such an error
 * before it chooses paths or opens a platform. UsageText reads the same table, so a new row is
 * both parsed and, if it has help, listed. For a normal game, PlayGame hands the wishes over in
 * Game::Request, and ApplyRunRequest merges them into the game's options.
 */
#include "shell/command_line.h"

#include <array>
#include <exception>
#include <ostream>
#include <sstream>

#include "platform/platform.h"
#include "platform/sound.h"
#include "replay/replay_recorder.h"
#include "shell/shell.h"

#ifndef NOVA_VERSION
// Must be a string literal, because VersionText joins it to its neighbours at compile time.
#define NOVA_VERSION "1.1"
#endif

namespace nova {

namespace {

// SetScale reads a single digit, so MaxScale cannot go above 9 there. The help and the error
// message spell the range out and need the same change.
constexpr int MinScale = 1, MaxScale = 4;

// Every option once: its name, whether a value follows it, what it does.
struct OptionSpec {
    // Compared whole, dashes included, so shortened option names are not recognised.
    const char* Name;
    const char* ValueName;  // nullptr: the option takes no value
    // nullptr leaves the option out of the usage text.
    const char* Help;
    // Gets an empty value when the option takes none, and reports a refusal by setting
    // parsed.Error. As a plain function pointer it accepts only lambdas without captures.
    void (*Apply)(ParsedCommandLine& parsed, const std::string& value);
};

// Help outranks the version, the version the paths, the paths a replay: `--scale 2 --help`
// shows the help. A replay and a check of one are two games, so only one may be asked for.
int Rank(ProgramAction action) {
    switch (action) {
        case ProgramAction::Help: return 4;
        case ProgramAction::Version: return 3;
        case ProgramAction::Paths: return 2;
        case ProgramAction::Replay:
        case ProgramAction::Verify:
        case ProgramAction::Submit: return 1;
        case ProgramAction::Play: break;
    }
    // Play ranks lowest, so any other action replaces it.
    return 0;
}

void SetAction(ParsedCommandLine& p, ProgramAction action, const char* name) {
    auto& current = p.Options.Action;
    // Only the action currently held is compared. A second --replay is refused just like a
    // --verify after it, but once --help is held both pass and the help still wins.
    if (Rank(action) == 1 && Rank(current) == 1) {
        p.Error = std::string(name) + " cannot be combined with another --replay, --verify or --submit";
        return;
    }
    if (Rank(action) > Rank(current)) current = action;
}

void SetPresentation(ParsedCommandLine& p, int16_t windowed) {
    // A negative Windowed means no choice yet; 1 is a window and 0 full screen. Repeating the same
    // option is accepted.
    if (p.Options.Request.Windowed >= 0 && p.Options.Request.Windowed != windowed) {
        p.Error = "--windowed and --fullscreen cannot be used together";
        return;
    }
    p.Options.Request.Windowed = windowed;
}

void SetScale(ParsedCommandLine& p, const std::string& value) {
    // Exactly one character is allowed, so "04", "+2" and "2x" are all refused.
    if (value.size() == 1 && value[0] >= '0' + MinScale && value[0] <= '0' + MaxScale) {
        p.Options.Request.WindowScale = static_cast<int16_t>(value[0] - '0');
    } else {
        p.Error = "--scale takes a whole number from 1 to 4, not '" + value + "'";
    }
}

void SetVolume(ParsedCommandLine& p, const std::string& value) {
    int volume = 0;
    bool digits = !value.empty() && value.size() <= 3;
    for (char c : value) {
        if (c < '0' || c > '9') digits = false;
        volume = volume * 10 + (c - '0');
    }
    // Both tests are needed: "101" is all digits but too large, while "-5" adds up to -25 and is
    // refused only because digits is false. "007" is accepted as 7.
    if (digits && volume <= 100) {
        p.Options.Request.Volume = static_cast<int16_t>(volume);
    } else {
        p.Error = "--volume takes a whole number from 0 to 100, not '" + value + "'";
    }
}

void SetReplayFile(ParsedCommandLine& p, const std::string& value, ProgramAction action, const char* name) {
    // Reached with --replay= as well as with an empty argument after the option.
    if (value.empty()) {
        p.Error = std::string(name) + " needs the name of a replay file";
        return;
    }
    SetAction(p, action, name);
    // The file name is kept only if SetAction raised no error.
    if (p.Error.empty()) p.Options.ReplayFile = value;
}

// The size must match the rows. Too many do not compile, and too few leave entries with a null
// Name, which FindOption would compare with a string. The help lists the options in this order.
const std::array<OptionSpec, 14> OptionSpecs = {{
    {"--windowed", nullptr, "play in a window this time (the saved choice stays)",
     [](ParsedCommandLine& p, const std::string&) { SetPresentation(p, 1); }},
    {"--fullscreen", nullptr, "play full screen this time (the saved choice stays)",
     [](ParsedCommandLine& p, const std::string&) { SetPresentation(p, 0); }},
    {"--scale", "N", "window size, N = 1 to 4 times the picture; kept for later runs",
     [](ParsedCommandLine& p, const std::string& v) { SetScale(p, v); }},
    {"--volume", "N", "sound volume, N = 0 to 100 (M mutes and back); kept for later runs",
     [](ParsedCommandLine& p, const std::string& v) { SetVolume(p, v); }},
    {"--paths", nullptr, "print where the game keeps its files, then exit",
     [](ParsedCommandLine& p, const std::string&) { SetAction(p, ProgramAction::Paths, "--paths"); }},
    {"--replay", "FILE", "play a recorded game back in the window",
     [](ParsedCommandLine& p, const std::string& v) { SetReplayFile(p, v, ProgramAction::Replay, "--replay"); }},
    {"--verify", "FILE", "check, without a window, that a recorded game plays back as recorded",
     [](ParsedCommandLine& p, const std::string& v) { SetReplayFile(p, v, ProgramAction::Verify, "--verify"); }},
    {"--submit", "FILE", "send a recorded game to a world ranking server (nothing is sent otherwise)",
     [](ParsedCommandLine& p, const std::string& v) { SetReplayFile(p, v, ProgramAction::Submit, "--submit"); }},
    {"--name", "NAME", "with --submit: the name to rank it under, seven letters at most",
     [](ParsedCommandLine& p, const std::string& v) { p.Options.SubmitName = v; }},
    {"--server", "URL", "with --submit: the ranking server (default http://127.0.0.1:8484)",
     [](ParsedCommandLine& p, const std::string& v) { p.Options.SubmitServer = v; }},
    {"--verbose", nullptr, "let SDL tell on the terminal what it does",
     [](ParsedCommandLine& p, const std::string&) { p.Options.Verbose = true; }},
    {"--version", nullptr, "print the version, then exit",
     [](ParsedCommandLine& p, const std::string&) { SetAction(p, ProgramAction::Version, "--version"); }},
    {"--help", nullptr, "print this help, then exit",
     [](ParsedCommandLine& p, const std::string&) { SetAction(p, ProgramAction::Help, "--help"); }},
    {"-h", nullptr, nullptr,  // shown beside --help
     [](ParsedCommandLine& p, const std::string&) { SetAction(p, ProgramAction::Help, "-h"); }},
}};

const OptionSpec* FindOption(const std::string& name) {
    for (const auto& spec : OptionSpecs) {
        if (name == spec.Name) return &spec;
    }
    return nullptr;
}

std::string Padded(std::string text, std::size_t width) {
    // A longer text is returned whole, so it pushes its column to the right and is not cut.
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

const char* Presence(const FileProbe& probe, const std::filesystem::path& p, bool folder) {
    const bool there = folder ? probe.IsFolder(p) : probe.IsFile(p);
    if (there) return "";
    return folder ? "  (made when first needed)" : "  (not written yet)";
}

int PlayGame(const CommandLineOptions& options, const ProgramServices& services, std::ostream& err) {
    const GamePaths paths = services.ChoosePaths();
    if (options.Verbose) {
        err << "novaray: " << (paths.Portable ? "portable" : "per-user") << " data folder "
            << paths.DataFolder.string() << ", wave files in " << paths.WaveFolder.string() << "\n";
    }
    // Declared outside the second try block so that it outlives the game and the recorder, which
    // both use it.
    std::unique_ptr<Platform> platform;
    try {
        platform = services.OpenPlatform(paths, options.Verbose);
    } catch (const std::exception& e) {
        err << "novaray: " << e.what() << "\n";
        return exitcode::Failed;
    }
    try {
        auto game = std::make_unique<Game>(*platform);
        // Set before RunStartup, so the start-up already finds the command line's wishes in the
        // game.
        game->Request = options.Request;
        // Declared after the game and therefore destroyed before it: the destructor still reads
        // the game to write an unfinished one as quit.
        ReplayRecorder recorder(*game, ReplayFolder(*platform));  // every game is kept as a replay
        // GameQuit is caught inside the recorder's scope, so AfterQuit runs before the recorder's
        // destructor. Quitting is a normal end and leads to exitcode::Ok.
        try {
            RunStartup(*game, services.Seed());
            RunFrameLoop(*game);
        } catch (const GameQuit&) {
            // QuitGame or the window's close: everything is restored; the platform shuts down next.
            if (services.AfterQuit) services.AfterQuit();
        }
    } catch (const std::exception& e) {
        err << "novaray: " << e.what() << "\n";
        return exitcode::Failed;
    }
    return exitcode::Ok;
}

int RunReplay(const ReplayEntry& entry, const std::filesystem::path& file, std::ostream& err) {
    // An empty entry means playback was not supplied; otherwise the entry's result becomes the
    // exit status.
    if (!entry) {
        err << "novaray: replays are not available in this build\n";
        return exitcode::BadUsage;
    }
    return entry(file);
}

}  // namespace

// Expects the arguments without the program's own name, which would be refused as an unexpected
// argument.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine parsed;
    for (std::size_t i = 0; i < args.size() && parsed.Error.empty(); ++i) {
        const std::string& arg = args[i];
        // --name=value is the same as --name value.
        const auto equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        // For --scale=2, equals is 7, so the name is --scale. With npos the whole argument is the
        // name, as for -h=1, which is then unknown.
        const std::string name = arg.substr(0, equals);
        const OptionSpec* spec = FindOption(name);
        if (spec == nullptr) {
            parsed.Error = (arg.empty() || arg[0] != '-') ? "unexpected argument '" + arg + "'"
                                                         : "unknown option '" + name + "'";
            break;
        }
        std::string value;
        if (spec->ValueName == nullptr) {
            if (equals != std::string::npos) {
                parsed.Error = name + " takes no value";
                break;
            }
        } else if (equals != std::string::npos) {
            // Only the first equals sign splits, so --name=A=B gives the value A=B. The value may
            // also be empty.
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // Takes the next argument whatever it looks like and steps over it: --replay --help
            // names a file called --help.
            value = args[++i];
        } else {
            parsed.Error = name + " needs a value (" + name + " " + spec->ValueName + ")";
            break;
        }
        spec->Apply(parsed, value);
    }
    // Checked after the loop because --name may stand before or after --submit. With other
    // actions, such as --verify, a name or server is accepted and left unused.
    const bool submitting = parsed.Options.Action == ProgramAction::Submit;
    if (parsed.Error.empty() && submitting && parsed.Options.SubmitName.empty()) {
        parsed.Error = "--submit needs --name NAME";
    } else if (parsed.Error.empty() && !submitting && parsed.Options.Action == ProgramAction::Play &&
               (!parsed.Options.SubmitName.empty() || !parsed.Options.SubmitServer.empty())) {
        parsed.Error = "--name and --server go with --submit";
    }
    return parsed;
}

std::string UsageText() {
    std::ostringstream text;
    text << "Usage: novaray [OPTION]...\n"
            "NOVA RAY, an arcade shooter. Arrows move, Z fires (hold it to charge), Shift pauses,\n"
            "F1 returns to the title, F2 switches full screen, M mutes the sound, Esc quits.\n\n";
    for (const auto& spec : OptionSpecs) {
        if (spec.Help == nullptr) continue;
        std::string left = std::string(spec.Name) + (spec.ValueName ? std::string(" ") + spec.ValueName : "");
        // The -h row has no help text and is skipped above, so both spellings are shown here.
        if (std::string(spec.Name) == "--help") left = "-h, --help";
        text << "  " << Padded(left, 17) << "  " << spec.Help << "\n";
    }
    text << "\nExit status: 0 when the game ended normally, 1 when it could not start,\n"
            "2 when the command line was wrong. With --submit: 0 ranked, 1 refused, 2 no server reached.\n";
    return text.str();
}

std::string VersionText() { return "NOVA RAY " NOVA_VERSION "\n"; }

// Asks the probe what exists and creates nothing itself, so the report can be made with a
// substitute probe.
std::string PathsText(const GamePaths& paths, const FileProbe& probe) {
    std::ostringstream text;
    text << "program      " << paths.ProgramFolder.string() << "\n";
    text << "data folder  " << paths.DataFolder.string()
         << (paths.Portable ? "  (portable: d beside the program)" : "  (per user)")
         << Presence(probe, paths.DataFolder, true) << "\n";
    text << "ranking      " << paths.ScoreFile().string() << Presence(probe, paths.ScoreFile(), false) << "\n";
    text << "settings     " << paths.OptionFile().string() << Presence(probe, paths.OptionFile(), false) << "\n";
    text << "replays      " << paths.ReplayFolder().string() << Presence(probe, paths.ReplayFolder(), true) << "\n";
    // Only s01.wav is looked for; it stands for the whole set.
    text << "sounds       " << paths.WaveFolder.string() << "  (s01.wav .. s10.wav"
         << (probe.IsFile(paths.WaveFolder / "s01.wav") ? ")" : ", missing: the game plays silently)") << "\n";
    return text.str();
}

// A stored value outside 1 to 4 falls back to 1, so a settings entry that was never set or makes
// no sense still gives a usable window.
int WindowScaleSetting(int16_t entry) { return (entry >= MinScale && entry <= MaxScale) ? entry : 1; }

// The scale and volume go into Options itself and so replace the saved values, while the
// presentation is overridden with the old choice put aside. Wishes that were not given leave the
// saved entries as they are.
void ApplyRunRequest(Game& g) {
    if (g.Request.WindowScale >= MinScale && g.Request.WindowScale <= MaxScale)
        g.Options[opt::WindowScale] = g.Request.WindowScale;
    // Runs without a request too, so that the saved scale takes effect.
    g.platform.SetWindowScale(WindowScaleSetting(g.Options[opt::WindowScale]));
    if (g.Request.Windowed == 0 || g.Request.Windowed == 1) {
        // Must come before the next line overwrites the option. A second call would put the
        // requested value aside in place of the saved one.
        g.StoredWindowed = g.Options[opt::Windowed];
        g.Options[opt::Windowed] = g.Request.Windowed;
    }
    // Tests for 0 or more because 0 is a valid volume; a negative value means none was given.
    if (g.Request.Volume >= 0) g.Options[opt::Volume] = OptionFromVolume({g.Request.Volume, false});
    ApplyVolume(g);
}

int RunCommandLine(const std::vector<std::string>& args, const ProgramServices& services,
                   std::ostream& out, std::ostream& err) {
    const ParsedCommandLine parsed = ParseCommandLine(args);
    // Comes before the switch, so a wrong command line never starts an action, not even one that
    // was parsed before the error.
    if (!parsed.Error.empty()) {
        err << "novaray: " << parsed.Error << "; try 'novaray --help'\n";
        return exitcode::BadUsage;
    }
    const CommandLineOptions& options = parsed.Options;
    switch (options.Action) {
        case ProgramAction::Help:
            out << UsageText();
            return exitcode::Ok;
        case ProgramAction::Version:
            out << VersionText();
            return exitcode::Ok;
        case ProgramAction::Paths:
            out << PathsText(services.ChoosePaths(), RealFileProbe{});
            return exitcode::Ok;
        case ProgramAction::Replay:
            return RunReplay(services.PlayReplay, options.ReplayFile, err);
        case ProgramAction::Verify:
            return RunReplay(services.VerifyReplay, options.ReplayFile, err);
        case ProgramAction::Submit:
            // An empty SubmitRun is answered here, before anything is called.
            if (!services.SubmitRun) {
                err << "novaray: this build cannot send runs to a ranking server (it was built without libcurl)\n";
                return 2;
            }
            return services.SubmitRun(options);
        case ProgramAction::Play:
            break;
    }
    // Play arrives here by its break. The switch has no default, so a new action without a case
    // would start a game as well.
    return PlayGame(options, services, err);
}

}  // namespace nova
