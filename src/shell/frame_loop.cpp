// Start-up, the frame loop and the two mode handlers that live in the shell (pause, ending).
#include <array>

#include "frontend/frontend.h"
#include "game/game.h"
#include "game/play_frame.h"
#include "game/player.h"
#include "game/shots.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "render/frame_drawer.h"
#include "render/sheets.h"
#include "render/star_field.h"
#include "shell/messages.h"
#include "shell/shell.h"

namespace nova {

namespace {

void OptionStep(Game& g) {
    OptionScreenStep(g);
    DrawFrame(g);
}

// One row per game mode that has a handler; any other mode runs none.
struct ModeHandler {
    int16_t mode;
    void (*step)(Game&);
};
constexpr std::array<ModeHandler, 6> ModeHandlers = {{
    {mode::Opening, OpeningStep},
    {mode::Title, TitleMenuStep},
    {mode::Play, PlayFrame},
    {mode::Pause, PauseStep},
    {mode::Ending, EndingStep},
    {mode::Option, OptionStep},
}};

constexpr int32_t GameOverWaitMs = 500;  // between the ranking and the title
constexpr int32_t JoyMargin = 16384;     // as the window's load handler looks for the joystick

// A pad plugged in (or out) while the game runs is looked for again on the title, never in play,
// by the same rule as at start-up: the first device that answers.
void LookForJoystickAgain(Game& g) {
    const int devices = g.platform.JoyNumDevs();
    if (devices == g.JoyDevicesSeen) return;
    g.JoyDevicesSeen = devices;
    InitJoystick(g, JoyMargin);
}

void RunModeHandler(Game& g) {
    for (const auto& h : ModeHandlers) {
        if (h.mode == g.GameMode) {
            h.step(g);
            return;
        }
    }
}

// Step 4 of a pass: the function-key command the key handlers left pending.
void CarryOutFunctionCommand(Game& g) {
    switch (g.FunctionCommand()) {
        case cmd::ReturnToTitle:
            // Stays set until F1 is released; only play and pause react to it.
            if (g.GameMode == mode::Play || g.GameMode == mode::Pause) {
                g.KeyNow[btn::Pause] = 0;
                ReturnToTitle(g);
            }
            break;
        case cmd::Quit:
            g.KeyNow[btn::Pause] = 0;
            QuitGame(g);
            break;
        case cmd::ToggleCursor:
            g.FunctionCommand() = cmd::None;
            g.Options[opt::CursorShown] = static_cast<int16_t>(1 - g.Options[opt::CursorShown]);
            g.platform.ShowCursor(g.Options[opt::CursorShown] != 0);
            break;
        case cmd::ToggleFullScreen:
            g.FunctionCommand() = cmd::None;
            g.Options[opt::Windowed] = static_cast<int16_t>(1 - g.Options[opt::Windowed]);
            SetDisplayMode(g, g.Options[opt::Windowed]);
            break;
        default:
            break;
    }
}

}  // namespace

void RunStartup(Game& g, uint64_t seed) {
    g.Seed = seed;
    g.Random.Seed(seed);
    AttachMessageSink(g);
    SizeClientArea(g, 480, 499);  // first use of the window: its load handler runs first
    g.JoyDevicesSeen = g.platform.JoyNumDevs();  // what the load handler found the joystick among
    if (!g.Sheets) g.Sheets = LoadDrawingSheets();
    InitStartupTables(g);
    ApplyRunRequest(g);
    SetDisplayMode(g, g.Options[opt::Windowed]);
    InitStarField(g);
    g.platform.ShowWindow();
    g.GameMode = mode::Opening;
}

void RunPass(Game& g) {
    g.FrameStart = g.platform.Clock();
    if (g.GameMode == mode::Title) LookForJoystickAgain(g);
    RunModeHandler(g);
    CarryOutHandOver(g);
    g.FrameTick = static_cast<int16_t>((g.FrameTick + 1) % 256);
    CarryOutFunctionCommand(g);
    g.platform.ProcessMessages();
    g.FrameEnd = g.platform.Clock();
    g.FrameElapsed = static_cast<int32_t>(g.FrameEnd - g.FrameStart);
    // A late pass is not made up for: the next one simply starts at once.
    if (g.FrameElapsed < g.FrameWait) BusyWait(g, g.FrameWait - g.FrameElapsed);
}

void CarryOutHandOver(Game& g) {
    const HandOver due = g.HandOverDue;
    if (due == HandOver::None) return;
    g.HandOverDue = HandOver::None;
    RecordRankingEntry(g);
    if (due == HandOver::AfterGameOver) BusyWait(g, GameOverWaitMs);
    ReturnToTitle(g);
    // The asking update's last step: Shot as seen now (released, since the return cleared it).
    g.KeyPrev[btn::Shot] = g.KeyNow[btn::Shot];
}

void RunFrameLoop(Game& g) {
    for (;;) RunPass(g);
}

void BusyWait(Game& g, int32_t milliseconds) {
    const uint32_t start = g.platform.Clock();
    for (;;) {
        g.platform.ProcessMessages();
        // Modulo 2^32, so a wrap of the clock changes nothing.
        const auto elapsed = static_cast<int64_t>(static_cast<uint32_t>(g.platform.Clock() - start));
        if (elapsed > milliseconds) return;
        // Sleep (not spin) until just past the deadline, or until a message wakes us.
        g.platform.Idle(static_cast<uint32_t>(static_cast<int64_t>(milliseconds) - elapsed + 1));
    }
}

void PauseStep(Game& g) {
    PollInput(g);
    if (g.KeyNow[btn::Pause] == 1 && g.KeyPrev[btn::Pause] == 0) {
        g.KeyPrev[btn::Pause] = 1;
        g.GameMode = mode::Play;
    }
    g.KeyPrev[btn::Pause] = g.KeyNow[btn::Pause];
}

// A player who looks away during play finds the game paused, as if Shift had been pressed: the
// press goes through PollInput (so a replay holds it as the Pause button it stands for). On the
// title and the other screens nothing happens.
void PauseWhenAway(Game& g) {
    if (g.GameMode == mode::Play) g.PauseForAway = true;
}

void EndingStep(Game& g) {
    PollInput(g);
    UpdatePlayer(g);
    if (g.HandOverDue != HandOver::None) return;  // a ship still in game over ended the game
    UpdatePlayerShots(g);
    DrawFrame(g);
    g.StageFrame = static_cast<int16_t>(g.StageFrame + 1);
    if (g.StageFrame == 600) {
        g.PlayerState = state::Leaving;
        PlaySound(g, 6);
    }
    const bool shotPressed = g.KeyNow[btn::Shot] == 1 && g.KeyPrev[btn::Shot] == 0;
    if ((shotPressed && g.StageFrame > 700) || g.StageFrame > 1000) {
        g.KeyPrev[btn::Shot] = 1;
        g.Timers[tmr::LastBonus] = 0;
        g.HandOverDue = HandOver::AfterEnding;
        return;
    }
    g.KeyPrev[btn::Shot] = g.KeyNow[btn::Shot];
}

}  // namespace nova
