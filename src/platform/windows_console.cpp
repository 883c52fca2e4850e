/*
 * Reopens stdout and stderr on the parent process's console, each only if its standard handle
 * leads nowhere.
 */
#ifdef _WIN32
#include "platform/windows_console.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>

namespace nova {

namespace {
bool Usable(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetFileType(h) != FILE_TYPE_UNKNOWN; }
}  // namespace

void AttachToStartingConsole() {
    // Both handles are tested before attaching, because AttachConsole can itself change the
    // process's standard handles.
    const bool out = Usable(::GetStdHandle(STD_OUTPUT_HANDLE));
    const bool err = Usable(::GetStdHandle(STD_ERROR_HANDLE));
    if (out && err) return;
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;  // started from Explorer: no console to write to
    if (!out && std::freopen("CONOUT$", "w", stdout) == nullptr) return;
    if (!err) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace nova
#endif  // _WIN32
