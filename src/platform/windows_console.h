#pragma once
// The Windows program is a GUI program, so Windows opens no console window for it; when it is
// started from a command prompt, what it prints (--help, --version, --paths, --verify, errors)
// goes to that prompt's console. Elsewhere there is nothing to do.
namespace nova {

#ifdef _WIN32
// Output already going somewhere (a file, a pipe) stays there; otherwise, if the program was
// started from a console, the standard output and error are written to it.
void AttachToStartingConsole();
#else
inline void AttachToStartingConsole() {}
#endif

}  // namespace nova
