#include "platform/paths.h"

#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shlobj.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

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

#ifdef _WIN32
// Windows says only by trying: a folder's permissions are its access list, which the read-only
// attribute does not show (Program Files is not marked read-only, yet only administrators may
// write there). A file made and deleted on closing asks the folder itself. The manifest asks
// for no elevation, so Windows does not quietly redirect such writes elsewhere.
bool RealFileProbe::CanWrite(const std::filesystem::path& p) const {
    HANDLE h = INVALID_HANDLE_VALUE;
    if (IsFolder(p)) {
        h = ::CreateFileW((p / L".novaray-write-test").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    } else {
        h = ::CreateFileW(p.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
    return true;
}

// Windows keeps the player's files in the roaming application data folder (where SDL's pref
// path points too), which takes $XDG_DATA_HOME's place; there is no home to fall back on.
UserFolders UserFoldersFromEnvironment() {
    UserFolders user;
    wchar_t folder[MAX_PATH] = {};
    if (::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) == S_OK) {
        const std::u8string utf8 = std::filesystem::path(folder).u8string();
        user.XdgDataHome.assign(utf8.begin(), utf8.end());
    }
    return user;
}
#else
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
#endif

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
    const std::filesystem::path xdg(std::u8string(user.XdgDataHome.begin(), user.XdgDataHome.end()));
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
#ifdef _WIN32
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n == 0) return ".";
        if (n < exe.size()) return std::filesystem::path(exe.substr(0, n)).parent_path();
        exe.resize(exe.size() * 2);
    }
#else
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return ".";
    return exe.parent_path();
#endif
}

GamePaths ChooseGamePathsForThisProgram() {
    return ChooseGamePaths(RunningProgramFolder(), UserFoldersFromEnvironment(), RealFileProbe{});
}

}  // namespace nova
