// Arbitrary bytes as score.dat and as option.dat: loaded as the game starts, saved, loaded again.
// Every loaded value must lie in its range, the reload must give the same ranking and settings,
// and a second save must give the same bytes as the first.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>
#include <vector>

#include "frontend/data_files.h"
#include "frontend/frontend.h"
#include "frontend/startup_tables.h"
#include "game/game.h"
#include "platform/headless/headless_platform.h"

namespace {

using namespace nova;

// One platform and one game for the whole run, in a folder on a memory file system where there
// is one (a save flushes to the disk: on a real disk that would be most of the run's time).
struct World {
    HeadlessPlatform platform;
    Game g;
    World() : platform(Folder()), g(platform) {}
    static std::filesystem::path Folder() {
        std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        auto folder = base / ("novaray-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "d");
        static std::filesystem::path made = folder;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        return folder;
    }
};

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "data file check failed: %s\n", what);
    std::abort();
}

void Write(const std::filesystem::path& p, const uint8_t* data, std::size_t size) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::vector<uint8_t> Read(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct Loaded {
    std::array<int16_t, 16> Score, Stage, Options;
    std::array<std::string, 16> Names;
    int16_t Difficulty, FrameWait, ChargeType;
    bool operator==(const Loaded&) const = default;
};

Loaded Capture(const Game& g) {
    Loaded l{};
    for (int i = 0; i < 16; ++i) {
        l.Score[i] = g.RankScore[i];
        l.Stage[i] = g.RankStage[i];
        l.Names[i] = g.RankName[i];
        l.Options[i] = g.Options[i];
    }
    l.Difficulty = g.Difficulty;
    l.FrameWait = g.FrameWait;
    l.ChargeType = g.ChargeType;
    return l;
}

void CheckRanges(const Game& g) {
    for (std::size_t i = 0; i < 16; ++i) {
        Check(g.RankName[i].size() <= 0xFFFF, "a name longer than its length field");
        const OptionRule& rule = OptionRules[i];
        Check(g.Options[i] >= rule.Min && g.Options[i] <= rule.Max, "a setting outside its range");
    }
    Check(g.Options[opt::ShotButton] != 0 && g.Options[opt::PauseButton] != 0, "button 0 left unrepaired");
    Check(g.Difficulty >= 0 && g.Difficulty <= 2, "difficulty outside NORMAL..EXPERT");
    Check(g.ChargeType >= 0 && g.ChargeType <= 1, "charge type outside wide..spread");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static World* world = new World;  // kept for the whole run, like the game's own
    Game& g = world->g;
    const auto score = DataFilePath(g, datafile::Score);
    const auto option = DataFilePath(g, datafile::Option);
    Write(score, data, size);
    Write(option, data, size);

    InitStartupTables(g);
    CheckRanges(g);
    const Loaded first = Capture(g);
    SaveDataFile(g, datafile::Score);
    SaveDataFile(g, datafile::Option);
    const auto scoreBytes = Read(score), optionBytes = Read(option);
    Check(scoreBytes.size() <= MaxScoreFileBytes, "a saved ranking larger than the layout allows");
    Check(optionBytes.size() == MaxOptionFileBytes, "a saved option file not of 16 entries");

    InitStartupTables(g);
    CheckRanges(g);
    Check(Capture(g) == first, "the reload differs from the first load");
    SaveDataFile(g, datafile::Score);
    SaveDataFile(g, datafile::Option);
    Check(Read(score) == scoreBytes, "a second save of the ranking gave other bytes");
    Check(Read(option) == optionBytes, "a second save of the settings gave other bytes");
    return 0;
}
