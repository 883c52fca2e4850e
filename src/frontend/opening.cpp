// The opening: the ship flies up through the screen while the logo rises into place, then a
// hold, then the title. Drawn straight onto MSCREEN; Shot skips to the end at any time.
#include "frontend/frontend.h"
#include "game/game.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "render/frame_drawer.h"
#include "render/sheets.h"
#include "render/stamps.h"
#include "shell/shell.h"

namespace nova {

namespace {

// Timers[OpeningPhase] holds one of these exact values.
constexpr double PhaseStart = 0.0, PhaseFlyIn = 1.0, PhaseHold = 2.0, PhaseEnd = 3.0;
constexpr int ShipX = 224, LogoX = 90, LogoWidth = 310, LogoHeight = 65;
constexpr int LogoRestY = 210;     // where the logo stops rising
constexpr int HoldFrames = 100;    // the hold ends once its counter is above this

// The borrowed variables: PlayerY is the ship's y, ChargeCount the logo's y, PlayerX the
// frame counter of the hold.
void StartOpening(Game& g) {
    CloseMusic(g);
    PlaySound(g, 6);
    g.Timers[tmr::OpeningPhase] = PhaseFlyIn;
    g.PlayerY = 500.0;   // below the screen
    g.ChargeCount = 530;
    g.PlayerX = 0.0;
    g.KeyPrev[9] = 0;    // a Shot already held counts as a new press
    g.KeyPrev[btn::Shot] = 0;
}

void FlyIn(Game& g) {
    ClearImage(g.MSCREEN);
    if (g.Sheets) {
        StampSheetWhiteGround(g.MSCREEN, ShipX, RoundToInt(g.PlayerY), 32, 32, g.Sheets->PL, g.Sheets->PLM,
                              g.Sheets->Shape.PL, 0, 0);
        PlainCopy(g.MSCREEN, LogoX, g.ChargeCount, LogoWidth, LogoHeight, g.Sheets->HAI3, 0, 0);
    }
    ShowScreen(g);
    g.PlayerY -= 10.0;
    if (g.ChargeCount > LogoRestY) g.ChargeCount = static_cast<int16_t>(g.ChargeCount - 10);
    if (g.PlayerY < -40.0) g.Timers[tmr::OpeningPhase] = PhaseHold;
}

void Hold(Game& g) {
    g.PlayerX += 1.0;  // nothing is drawn: the last fly-in picture stays
    if (g.PlayerX > HoldFrames) g.Timers[tmr::OpeningPhase] = PhaseEnd;
}

void EndOpening(Game& g) {
    g.platform.ClearWindowBackground();
    g.Timers[tmr::OpeningPhase] = PhaseStart;
    g.GameMode = mode::Title;
    g.KeyNow[9] = 0;
    g.KeyNow[btn::Shot] = 0;
    g.PlayerX = 0.0;
    g.PlayerY = 500.0;
    g.ChargeCount = 0;
    BusyWait(g, 150);
}

}  // namespace

void OpeningStep(Game& g) {
    double& phase = g.Timers[tmr::OpeningPhase];
    if (phase == PhaseStart)
        StartOpening(g);
    else if (phase == PhaseFlyIn)
        FlyIn(g);
    else if (phase == PhaseHold)
        Hold(g);
    else if (phase == PhaseEnd)
        EndOpening(g);

    if (phase == PhaseFlyIn || phase == PhaseHold) PollInput(g);
    if (g.KeyNow[btn::Shot] == 1 && g.KeyPrev[btn::Shot] == 0) {
        g.KeyPrev[btn::Shot] = 1;
        phase = PhaseEnd;
    }
    g.KeyPrev[btn::Shot] = g.KeyNow[btn::Shot];
}

}  // namespace nova
