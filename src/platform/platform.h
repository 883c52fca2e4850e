#pragma once
// The one door between the game and the operating system. Everything the game needs of the
// desktop (clock, messages, keys, joystick, sound, window, menu, dialogs, fonts) comes through
// here; sdl/ implements it for the real desktop and headless/ for tests, benchmarks and tools.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "render/image.h"

namespace nova {

class FontRasterizer;

// Virtual-key codes the game reads (keyboard layout and modifiers play no part).
namespace vk {
constexpr int Tab = 9, Shift = 16, Esc = 27, Left = 37, Up = 38, Right = 39, Down = 40;
constexpr int M = 77, Z = 90, F1 = 112, F2 = 113;
}  // namespace vk

struct JoyPos {
    int32_t X = 0, Y = 0, Z = 0;
    uint32_t Buttons = 0;  // bit 0 = button 1, ...
};

struct JoyCaps {
    int32_t XMin = 0, XMax = 0, YMin = 0, YMax = 0;
};

// The fields of a display mode the game reads or writes.
struct DisplayModeRecord {
    int32_t BitsPerPel = 0, PelsWidth = 0, PelsHeight = 0;
};

// The window's menu bar, by control name. LVLA and CHTY are item arrays (index 0..2 and 0..1).
enum class MenuItem { NANID, LVLA, CHTYPE, CHTY, WAITSET, OPMCH, SCRENNOPI, RSET, QUIT };

// What the window hands back to the game while it processes its messages.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void OnKeyDown(int vkCode) = 0;  // function keys only; auto-repeat sends more
    virtual void OnKeyUp(int vkCode) = 0;
    virtual void OnTimer() = 0;              // Timer1, every 1000 ms
    virtual void OnClose() = 0;              // the user closed the window
    virtual void OnMenu(MenuItem item, int index) = 0;
    // The display went away for good: the program is about to end; keep what must be kept.
    virtual void OnDisplayLost() {}
    // The window lost the keyboard focus or was hidden (minimised, another tab in a browser).
    virtual void OnFocusLost() {}
};

class Platform {
public:
    virtual ~Platform() = default;

    // --- clock and messages ---
    virtual uint32_t Clock() = 0;  // ms, wraps at 2^32; differences are taken modulo 2^32
    virtual void SetMessageSink(MessageSink* sink) = 0;
    // Handles every pending message (keys, timer, close, menu) and shows a new frame if one was given.
    // While the player has a menu pulled down it does not return: the game stands still.
    virtual void ProcessMessages() = 0;
    // Sleeps for at most `ms` milliseconds, returning early when a message arrives. Never spins.
    virtual void Idle(uint32_t ms) = 0;

    // --- keyboard and joystick ---
    virtual bool KeyHeld(int vkCode) = 0;
    virtual int JoyNumDevs() = 0;
    virtual bool JoyGetPos(int id, JoyPos& pos) = 0;    // true = read succeeded
    virtual bool JoyGetCaps(int id, JoyCaps& caps) = 0;  // true = read succeeded

    // --- sound: one voice; a new wave cuts off the one still playing; failures are silent ---
    virtual void PlayWave(const std::filesystem::path& file) = 0;
    virtual void MusicCommand(const std::string& command) = 0;  // no music is ever played
    // The volume of the mix, 0..100, and whether the M key has muted it. It changes how loud the
    // effects are, never which one plays.
    virtual void SetVolume(int percent, bool muted) { (void)percent, (void)muted; }

    // --- presentation ---
    // Hands over a finished frame of MSCREEN; the window shows it when it next processes messages.
    virtual void ShowFrame(const Image& mscreen) = 0;
    virtual void SetCaption(const std::string& utf8) = 0;
    virtual void SetClientSize(int width, int height) = 0;  // pixels, inside frame and below the menu bar
    virtual void SetFullScreen(bool fullScreen) = 0;        // maximised 640x480 presentation or a normal window
    virtual void CentreWindow() = 0;
    virtual void SetScreenOrigin(int x, int y) = 0;         // where MSCREEN sits in the client area
    virtual void ShowCursor(bool show) = 0;
    virtual void ShowWindow() = 0;
    virtual void ClearWindowBackground() = 0;
    virtual bool EnumDisplayMode(int index, DisplayModeRecord& mode) = 0;
    virtual void ChangeDisplayMode(const DisplayModeRecord* mode) = 0;  // nullptr: back to the stored mode
    // The windowed size preset, 1 to 4 times the picture (option.dat entry 5). Platforms whose
    // window cannot be sized keep the picture as it is.
    virtual void SetWindowScale(int scale) { (void)scale; }

    // --- menu bar and dialogs (indexes outside an item array are ignored) ---
    virtual void SetMenuChecked(MenuItem item, int index, bool checked) = 0;
    virtual void SetMenuEnabled(MenuItem item, bool enabled) = 0;
    virtual void SetMenuVisible(MenuItem item, bool visible) = 0;
    // Modal: the game stands still until the player answers. The typed text on OK (possibly
    // empty); nothing on Cancel, Esc or closing the box.
    virtual std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) = 0;
    virtual void MessageBox(const std::string& text) = 0;  // modal, with OK
    // One line for the player about something that failed outside the play (a save that did
    // not happen): it goes to the terminal; a door with a page may show it there as well.
    virtual void Warn(const std::string& line) { std::fprintf(stderr, "novaray: %s\n", line.c_str()); }

    // --- files and text ---
    virtual std::filesystem::path ProgramFolder() = 0;  // the folder that holds the program
    // score.dat, option.dat and replays/ live in DataFolder, the wave files in WaveFolder; both
    // are chosen once at start-up (platform/paths.h) and are `d` beside the program by default.
    virtual std::filesystem::path DataFolder() { return ProgramFolder() / "d"; }
    virtual std::filesystem::path WaveFolder() { return ProgramFolder() / "d"; }
    virtual FontRasterizer& Font() = 0;
};

}  // namespace nova
