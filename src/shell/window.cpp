// The window's load and unload handlers, its sizing, the display-mode switch and quitting.
#include "frontend/frontend.h"
#include "game/game.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "shell/shell.h"

namespace nova {

namespace {
constexpr const char* WindowedCaption = "NOVA RAY Ver1.1";
constexpr MenuItem WindowedOnlyItems[] = {MenuItem::RSET, MenuItem::QUIT, MenuItem::SCRENNOPI};
}  // namespace

void LoadHandler(Game& g) {
    g.WindowLoaded = true;
    // The random source is seeded again here; the same start-up seed keeps a run reproducible.
    g.Random.Seed(g.Seed);
    for (int i = 0; i < DisplayModeCount; ++i) {
        if (!g.platform.EnumDisplayMode(i, g.DisplayModes[i])) break;
    }
    g.platform.ShowCursor(g.Options[opt::CursorShown] != 0);  // settings not loaded yet: hidden
    // The clock is already 1 ms exact on our platforms, and every path is built from the
    // program's folder, so neither the clock resolution nor the current folder is touched.
    g.KeyTable[0] = vk::Z;
    g.KeyTable[3] = vk::Shift;
    InitJoystick(g, 16384);
}

// Closing the window keeps the settings of this run, as QuitGame does (the name entry keeps its
// score on the way out, as it does for QUIT).
void UnloadHandler(Game& g) {
    SaveDataFile(g, 1);
    CloseMusic(g);
    g.platform.ChangeDisplayMode(nullptr);
    g.platform.ShowCursor(true);
    throw GameQuit{};
}

void SizeClientArea(Game& g, int width, int height) {
    if (!g.WindowLoaded) LoadHandler(g);
    g.platform.SetClientSize(width, height);
}

void SetDisplayMode(Game& g, int16_t displayMode) {
    if (displayMode == 0) {
        g.platform.SetCaption("");
        g.DisplayModes[0].BitsPerPel = 32;
        g.DisplayModes[0].PelsWidth = 640;
        g.DisplayModes[0].PelsHeight = 480;
        g.platform.ChangeDisplayMode(&g.DisplayModes[0]);  // its result is ignored
        g.platform.SetFullScreen(true);
        for (auto item : WindowedOnlyItems) g.platform.SetMenuVisible(item, false);
        g.platform.SetScreenOrigin(80, 0);
        g.Options[opt::CursorShown] = 0;
        g.platform.ShowCursor(false);
    } else if (displayMode == 1) {
        g.platform.SetFullScreen(false);
        g.platform.SetCaption(WindowedCaption);
        for (auto item : WindowedOnlyItems) g.platform.SetMenuVisible(item, true);
        g.platform.ChangeDisplayMode(nullptr);
        g.platform.SetScreenOrigin(0, 0);
        SizeClientArea(g, 480, 499);
        g.platform.CentreWindow();
        g.Options[opt::CursorShown] = 1;
        g.platform.ShowCursor(true);
    }
}

void QuitGame(Game& g) {
    SaveDataFile(g, 1);
    g.platform.ShowCursor(true);
    g.platform.ChangeDisplayMode(nullptr);
    throw GameQuit{};
}

}  // namespace nova
