// Where the game keeps its files: the folder beside the program when it can save there, the
// player's own folder otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/paths.h"

namespace nova {
namespace {

namespace fs = std::filesystem;

// A file system described by its folders, files and what may be written.
struct FakeDisk : FileProbe {
    std::set<fs::path> Folders, Files, Writable;
    bool IsFolder(const fs::path& p) const override { return Folders.count(p) != 0; }
    bool IsFile(const fs::path& p) const override { return Files.count(p) != 0; }
    bool CanWrite(const fs::path& p) const override { return Writable.count(p) != 0; }
};

struct PathCase {
    const char* name;
    std::vector<const char*> folders, files, writable;
    UserFolders user;
    const char* dataFolder;
    const char* waveFolder;
    bool portable;
};

class PathChoice : public ::testing::TestWithParam<PathCase> {};

// The cases' absolute paths, on this system: Windows counts a path as absolute only with a drive.
std::string OnThisSystem(const std::string& p) {
#ifdef _WIN32
    if (!p.empty() && p[0] == '/') return "C:" + p;
#endif
    return p;
}

TEST_P(PathChoice, PicksTheFoldersAPlayerExpects) {
    const PathCase& c = GetParam();
    FakeDisk disk;
    for (const char* p : c.folders) disk.Folders.insert(OnThisSystem(p));
    for (const char* p : c.files) disk.Files.insert(OnThisSystem(p));
    for (const char* p : c.writable) disk.Writable.insert(OnThisSystem(p));
    const UserFolders user{OnThisSystem(c.user.XdgDataHome), OnThisSystem(c.user.Home)};
    const GamePaths paths = ChooseGamePaths(OnThisSystem("/game"), user, disk, OnThisSystem("../share/novaray"));
    EXPECT_EQ(paths.DataFolder, fs::path(OnThisSystem(c.dataFolder)));
    EXPECT_EQ(paths.WaveFolder, fs::path(OnThisSystem(c.waveFolder)));
    EXPECT_EQ(paths.Portable, c.portable);
    EXPECT_EQ(paths.ProgramFolder, fs::path(OnThisSystem("/game")));
    EXPECT_EQ(paths.ReplayFolder(), fs::path(OnThisSystem(c.dataFolder)) / "replays");
}

const UserFolders Home{"", "/home/ann"};
const UserFolders Xdg{"/data/ann", "/home/ann"};

INSTANTIATE_TEST_SUITE_P(
    Layouts, PathChoice,
    ::testing::Values(
        // A build folder or an unpacked archive: everything stays beside the game.
        PathCase{"Portable", {"/game", "/game/d"}, {}, {"/game/d"}, Xdg, "/game/d", "/game/d", true},
        // An installed game: no d beside it; waves from share/, saves in the player's folder.
        PathCase{"InstalledUsesXdgDataHome", {"/game"}, {}, {}, Xdg, "/data/ann/novaray", "/share/novaray", false},
        PathCase{"InstalledWithoutXdgUsesLocalShare", {"/game"}, {}, {}, Home, "/home/ann/.local/share/novaray",
                 "/share/novaray", false},
        // XDG_DATA_HOME must be absolute to count.
        PathCase{"RelativeXdgIsIgnored", {"/game"}, {}, {}, UserFolders{"data", "/home/ann"},
                 "/home/ann/.local/share/novaray", "/share/novaray", false},
        // d where nothing can be saved (a read-only archive, a system folder): its waves still
        // play, the ranking goes to the player's folder.
        PathCase{"ReadOnlyBesideFallsBackToPerUser", {"/game", "/game/d"}, {"/game/d/score.dat"}, {}, Xdg,
                 "/data/ann/novaray", "/game/d", false},
        // A read-only folder whose data files may be written stays the player's folder.
        PathCase{"ReadOnlyFolderWithWritableScoreStaysPortable", {"/game", "/game/d"}, {"/game/d/score.dat"},
                 {"/game/d/score.dat"}, Xdg, "/game/d", "/game/d", true},
        PathCase{"ReadOnlyFolderWithWritableOptionsStaysPortable", {"/game", "/game/d"}, {"/game/d/option.dat"},
                 {"/game/d/option.dat"}, Xdg, "/game/d", "/game/d", true},
        // "Writable" but not a file (say, a folder named score.dat) does not count.
        PathCase{"WritableNameThatIsNoFileDoesNotCount", {"/game", "/game/d", "/game/d/score.dat"}, {},
                 {"/game/d/score.dat"}, Xdg, "/data/ann/novaray", "/game/d", false},
        // A file named d is no folder.
        PathCase{"FileNamedDIsNotTheFolder", {"/game"}, {"/game/d"}, {"/game/d"}, Xdg, "/data/ann/novaray",
                 "/share/novaray", false},
        // No home at all: the folder beside the game is the only place left.
        PathCase{"NoHomeKeepsTheFolderBeside", {"/game"}, {}, {}, UserFolders{}, "/game/d", "/share/novaray",
                 true}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// An installed game finds its sound files from where its program is, in any layout the install
// was configured for, and wherever the whole install was put (a staging folder, another prefix).
TEST(InstalledSounds, AreFoundRelativeToTheProgramInEveryLayout) {
    const struct {
        const char *program, *relative, *sounds;
    } cases[] = {
        {"/usr/local/bin", "../share/novaray", "/usr/local/share/novaray"},
        {"/usr/games", "../share/games/novaray", "/usr/share/games/novaray"},
        {"/tmp/stage/usr/games", "../share/games/novaray", "/tmp/stage/usr/share/games/novaray"},
        {"/opt/novaray", "sounds", "/opt/novaray/sounds"},
    };
    FakeDisk disk;  // nothing beside the program: an install
    for (const auto& c : cases) {
        const GamePaths paths = ChooseGamePaths(c.program, Home, disk, c.relative);
        EXPECT_EQ(paths.WaveFolder, fs::path(c.sounds)) << c.program;
        EXPECT_FALSE(paths.Portable);
    }
    // The build's own setting carries no absolute path, whatever the install's folders.
    EXPECT_TRUE(InstalledSoundFolder().is_relative()) << InstalledSoundFolder();
    EXPECT_FALSE(InstalledSoundFolder().empty());
}

// The probe on a real disk: a folder made here can be written, a missing one cannot, and an
// existing build folder with its d/ keeps its ranking where it is.
TEST(RealFileProbe, AnswersForARealFolder) {
    const fs::path root = fs::temp_directory_path() / ("novaray-paths-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "d");
    std::ofstream(root / "d" / "score.dat") << "x";
    RealFileProbe probe;
    EXPECT_TRUE(probe.IsFolder(root / "d"));
    EXPECT_FALSE(probe.IsFile(root / "d"));
    EXPECT_TRUE(probe.IsFile(root / "d" / "score.dat"));
    EXPECT_TRUE(probe.CanWrite(root / "d"));
    EXPECT_FALSE(probe.CanWrite(root / "missing"));
    const GamePaths paths = ChooseGamePaths(root, Xdg, probe);
    EXPECT_TRUE(paths.Portable);
    EXPECT_EQ(paths.ScoreFile(), root / "d" / "score.dat");
    fs::remove_all(root);
}

TEST(RunningProgramFolder, IsTheFolderOfThisTestProgram) {
    const fs::path folder = RunningProgramFolder();
#ifdef _WIN32
    EXPECT_TRUE(fs::exists(folder / "novaray_tests.exe")) << folder;
#else
    EXPECT_TRUE(fs::exists(folder / "novaray_tests")) << folder;
#endif
}

}  // namespace
}  // namespace nova
