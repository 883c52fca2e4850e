// The option screen: five rows, the ship beside the selected one as the cursor.
#include <cstddef>

#include "frontend/frontend.h"
#include "game/game.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "shell/menu_commands.h"

namespace nova {

namespace {

constexpr int16_t RowExit = 0, RowLevel = 1, RowSpeed = 2, RowShot = 3, RowPause = 4;

bool Pressed(const Game& g, int button) { return g.KeyNow[button] == 1 && g.KeyPrev[button] == 0; }

int16_t Clamp(int v, int low, int high) { return static_cast<int16_t>(v < low ? low : v > high ? high : v); }

void PlaceCursor(Game& g) { g.PlayerY = 200.0 + 50.0 * g.MenuCursor; }

// One step of a setting. Only the limit in the direction of the step applies, so a frame
// period above 60 set from the menu comes down 5 at a time.
int16_t StepWithin(int value, int step, int low, int high) {
    value += step;
    if (step < 0 && value < low) value = low;
    if (step > 0 && value > high) value = high;
    return static_cast<int16_t>(value);
}

// One press of Left (-1) or Right (+1) on the selected row. A press at a limit still sounds.
void ChangeSetting(Game& g, int direction) {
    switch (g.MenuCursor) {
        case RowLevel:
            PlaySound(g, 9);
            g.Difficulty = StepWithin(g.Difficulty, direction, 0, 2);
            CheckOnlyItem(g, MenuItem::LVLA, 3, g.Difficulty);  // the menu shows the level in force
            break;
        case RowSpeed:
            PlaySound(g, 9);
            g.FrameWait = StepWithin(g.FrameWait, 5 * direction, 0, 60);
            break;
        case RowShot:
        case RowPause: {
            PlaySound(g, 9);
            int16_t& button = g.Options[static_cast<std::size_t>(g.MenuCursor + 7)];
            button = StepWithin(button, direction, 1, 12);
            break;
        }
        default:
            break;  // EXIT has nothing to change
    }
}

}  // namespace

void OptionScreenStep(Game& g) {
    PollInput(g);
    if (Pressed(g, btn::Up)) {
        g.KeyPrev[btn::Up] = 1;
        PlaySound(g, 9);
        g.MenuCursor = Clamp(g.MenuCursor - 1, RowExit, RowPause);
        PlaceCursor(g);
    }
    if (Pressed(g, btn::Down)) {
        g.KeyPrev[btn::Down] = 1;
        PlaySound(g, 9);
        g.MenuCursor = Clamp(g.MenuCursor + 1, RowExit, RowPause);
        PlaceCursor(g);
    }
    if (Pressed(g, btn::Left)) {
        g.KeyPrev[btn::Left] = 1;
        ChangeSetting(g, -1);
    }
    if (Pressed(g, btn::Right)) {
        g.KeyPrev[btn::Right] = 1;
        ChangeSetting(g, +1);
    }
    if (Pressed(g, btn::Shot)) {
        g.KeyPrev[btn::Shot] = 1;
        if (g.MenuCursor == RowExit) {
            AssignJoyButtons(g);  // the new button numbers take effect only now
            PlaySound(g, 10);
            g.MenuCursor = 0;
            g.PlayerY = 500.0;
            g.GameMode = mode::Title;
        }
    }
    for (int b : {btn::Up, btn::Down, btn::Left, btn::Right, btn::Shot}) g.KeyPrev[b] = g.KeyNow[b];
}

}  // namespace nova
