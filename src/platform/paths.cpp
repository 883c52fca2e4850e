#include "platform/paths.h"

#include <cstdlib>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

// Set by the build from the install's folders (cmake/Install.cmake).
#ifndef NOVA_SOUNDS_FROM_PROGRAM
#define NOVA_SOUNDS_FROM_PROGRAM "../share/novaray"
#endif

namespace nova {

std::filesystem::path InstalledSoundFolder() { return NOVA_SOUNDS_FROM_PROGRAM; }

bool RealFileProbe::IsFolder(const std::filesystem::path& p) const {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

bool RealFileProbe::IsFile(const std::filesystem::path& p) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// A folder must also be searchable to make a file in it.
bool RealFileProbe::CanWrite(const std::filesystem::path& p) const {
    const int mode = IsFolder(p) ? (W_OK | X_OK) : W_OK;
    return ::access(p.c_str(), mode) == 0;
}

UserFolders UserFoldersFromEnvironment() {
    UserFolders user;
    if (const char* xdg = std::getenv("XDG_DATA_HOME")) user.XdgDataHome = xdg;
    if (const char* home = std::getenv("HOME")) user.Home = home;
    if (user.Home.empty()) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
            user.Home = entry->pw_dir;
    }
    return user;
}

namespace {

bool CanSaveIn(const std::filesystem::path& folder, const FileProbe& probe) {
    if (!probe.IsFolder(folder)) return false;
    if (probe.CanWrite(folder)) return true;
    // A folder that is read-only but whose data files may be written: the game can still save
    // its ranking and settings there, so it stays the player's folder.
    for (const char* name : {"score.dat", "option.dat"}) {
        const auto file = folder / name;
        if (probe.IsFile(file) && probe.CanWrite(file)) return true;
    }
    return false;
}

// $XDG_DATA_HOME counts only as an absolute path; a relative one is to be ignored.
std::filesystem::path PerUserFolder(const UserFolders& user) {
    const std::filesystem::path xdg(user.XdgDataHome);
    if (!user.XdgDataHome.empty() && xdg.is_absolute()) return xdg / "novaray";
    if (!user.Home.empty()) return std::filesystem::path(user.Home) / ".local" / "share" / "novaray";
    return {};
}

}  // namespace

GamePaths ChooseGamePaths(const std::filesystem::path& programFolder, const UserFolders& user,
                          const FileProbe& probe, const std::filesystem::path& installedSounds) {
    GamePaths paths;
    paths.ProgramFolder = programFolder;
    const auto beside = programFolder / "d";
    const bool hasBeside = probe.IsFolder(beside);
    paths.WaveFolder = hasBeside ? beside : (programFolder / installedSounds).lexically_normal();
    paths.Portable = CanSaveIn(beside, probe);
    if (!paths.Portable) paths.DataFolder = PerUserFolder(user);
    // No home of any kind: the folder beside the program is the only place there is, even if
    // nothing can be saved in it (the saves then fail silently, as any failed save does).
    if (paths.DataFolder.empty()) {
        paths.DataFolder = beside;
        paths.Portable = true;
    }
    return paths;
}

std::filesystem::path RunningProgramFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return ".";
    return exe.parent_path();
}

GamePaths ChooseGamePathsForThisProgram() {
    return ChooseGamePaths(RunningProgramFolder(), UserFoldersFromEnvironment(), RealFileProbe{});
}

}  // namespace nova
