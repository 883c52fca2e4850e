// The title: START, OPTION and END, one visible at a time, and the values a new game starts from.
#include "frontend/frontend.h"
#include "game/game.h"
#include "game/play_frame.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "render/frame_drawer.h"
#include "replay/replay_hooks.h"
#include "shell/shell.h"

namespace nova {

namespace {

constexpr int16_t ChoiceStart = 0, ChoiceOption = 1, ChoiceEnd = 2;

bool Pressed(const Game& g, int button) { return g.KeyNow[button] == 1 && g.KeyPrev[button] == 0; }

void OpenOptionScreen(Game& g) {
    PlaySound(g, 10);
    g.Invincible = 0;    // the ship-shaped cursor in its normal colours
    g.PlayerTilt = 0;
    g.MenuCursor = 0;    // the EXIT row
    g.GameMode = mode::Option;
    g.PlayerX = 10.0;
    g.PlayerY = 200.0;
}

}  // namespace

void StartNewGame(Game& g) {
    if (g.Replay) g.Replay->OnStart(g);
    g.GameMode = mode::Play;
    g.KeyNow[btn::Shot] = 0;  // so the title's last step leaves Shot marked as released
    g.Score = 0;
    g.Stage = 1;
    g.Lives = 2;
    g.PlayerTilt = 0;
    g.Timers.fill(0.0);
    g.ShotInterval = 3;
    g.ShotLimit = 99;
    g.ShotsAlive = 0;
    g.ExtendLevel = 1;
    g.PlayerX = 234.0;
    g.PlayerY = 550.0;  // below the field: the ship flies in
    PlaySound(g, 6);    // before the lock, so it is heard
    g.Timers[tmr::InvincibleTimer] = 6.0;
    g.PlayerState = state::Entering;
    g.Invincible = Bool16True;
    g.ChargeCount = 0;
    g.SoundLock = 70;   // frames
    // The settings stay as they are for the whole game; reset is offered until the next title.
    g.platform.SetMenuEnabled(MenuItem::RSET, true);
    g.platform.SetMenuEnabled(MenuItem::WAITSET, false);
    g.platform.SetMenuEnabled(MenuItem::NANID, false);
    g.platform.SetMenuEnabled(MenuItem::CHTYPE, false);
    SetupStage(g, g.Stage);
}

void TitleMenuStep(Game& g) {
    DrawFrame(g);  // shows the choice of the previous frame
    g.platform.SetMenuEnabled(MenuItem::RSET, false);
    PollInput(g);
    if (Pressed(g, btn::Left)) {
        g.KeyPrev[btn::Left] = 1;
        PlaySound(g, 9);
        g.MenuCursor = static_cast<int16_t>(g.MenuCursor - 1);
        if (g.MenuCursor < ChoiceStart) g.MenuCursor = ChoiceEnd;
    }
    if (Pressed(g, btn::Right)) {
        g.KeyPrev[btn::Right] = 1;
        PlaySound(g, 9);
        g.MenuCursor = static_cast<int16_t>(g.MenuCursor + 1);
        if (g.MenuCursor > ChoiceEnd) g.MenuCursor = ChoiceStart;
    }
    if (Pressed(g, btn::Shot)) {
        g.KeyPrev[btn::Shot] = 1;
        switch (g.MenuCursor) {
            case ChoiceStart: StartNewGame(g); break;
            case ChoiceOption: OpenOptionScreen(g); break;
            case ChoiceEnd: QuitGame(g); break;
            default: break;
        }
    }
    for (int b : {btn::Left, btn::Right, btn::Shot}) g.KeyPrev[b] = g.KeyNow[b];
}

}  // namespace nova
