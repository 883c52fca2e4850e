#pragma once
// Where the game keeps its files, decided once at start-up.
//
// Portable: a folder `d` beside the program that the game can save in (a build folder, an
// unpacked archive) holds everything: the sound files, score.dat, option.dat and replays/.
// Installed: the sound files come from the install's data folder (share/novaray/, or
// share/games/novaray/ in Debian's games layout) and the player's files go to
// $XDG_DATA_HOME/novaray/ (by default ~/.local/share/novaray/), created at the first save.
#include <filesystem>
#include <string>

namespace nova {

struct GamePaths {
    std::filesystem::path ProgramFolder;  // the folder that holds the program file
    std::filesystem::path DataFolder;     // score.dat, option.dat, replays/
    std::filesystem::path WaveFolder;     // s01.wav .. s10.wav
    bool Portable = false;                // the data folder is the `d` beside the program

    std::filesystem::path ScoreFile() const { return DataFolder / "score.dat"; }
    std::filesystem::path OptionFile() const { return DataFolder / "option.dat"; }
    std::filesystem::path ReplayFolder() const { return DataFolder / "replays"; }
};

// The three questions the choice asks of the file system; the real answers come from
// RealFileProbe, tests give their own (the game may run as a user who can write anywhere).
class FileProbe {
public:
    virtual ~FileProbe() = default;
    virtual bool IsFolder(const std::filesystem::path& p) const = 0;
    virtual bool IsFile(const std::filesystem::path& p) const = 0;
    virtual bool CanWrite(const std::filesystem::path& p) const = 0;
};

class RealFileProbe : public FileProbe {
public:
    bool IsFolder(const std::filesystem::path& p) const override;
    bool IsFile(const std::filesystem::path& p) const override;
    bool CanWrite(const std::filesystem::path& p) const override;
};

// The environment the per-user folder comes from; an empty text stands for an unset variable.
struct UserFolders {
    std::string XdgDataHome;
    std::string Home;
};
UserFolders UserFoldersFromEnvironment();  // $XDG_DATA_HOME, $HOME (or the password entry)

// Where the install puts the sound files, relative to the folder of the installed program, as
// the build was configured (../share/novaray unless the install's folders were set otherwise).
// Relative, so that a staged install or a moved prefix still finds them.
std::filesystem::path InstalledSoundFolder();

GamePaths ChooseGamePaths(const std::filesystem::path& programFolder, const UserFolders& user,
                          const FileProbe& probe,
                          const std::filesystem::path& installedSounds = InstalledSoundFolder());

// The folder of the running program file ("." when it cannot be found).
std::filesystem::path RunningProgramFolder();

// The choice for this process: the running program's folder, the real environment and disk.
GamePaths ChooseGamePathsForThisProgram();

}  // namespace nova
