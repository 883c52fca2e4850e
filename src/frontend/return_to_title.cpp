// Back to the title from play, pause or the ending: the field is emptied, the settings menus
// come back. The game's score, stage and lives stay until the next START sets them.
#include "frontend/data_files.h"
#include "frontend/frontend.h"
#include "game/game.h"
#include "replay/replay_hooks.h"

namespace nova {

void ReturnToTitle(Game& g) {
    if (g.Replay) g.Replay->OnHandOver(g, ReplayHandOver::Title);
    g.KeyNow[btn::Shot] = 0;
    g.SoundLock = 0;
    g.ScrollOn = Bool16True;
    g.Timers[tmr::GameOverTimer] = 0;
    g.platform.ClearWindowBackground();
    g.Timers[tmr::OpeningPhase] = 0;
    g.GameMode = mode::Title;
    g.KeyNow[9] = 0;
    g.KeyNow[btn::Shot] = 0;
    g.PlayerX = 0.0;
    g.PlayerY = 500.0;
    g.ChargeCount = 0;
    for (auto& e : g.Enemies) {
        e.Type = 0;
        e.Active = 0;
    }
    // Every slot, the last twenty player-shot slots too: a shot left there would stand frozen
    // on the title (every mode draws the shots) and fly on in the next game.
    for (auto& s : g.EnemyShots) {
        s.Kind = 0;
        s.Active = 0;
    }
    for (auto& s : g.PlayerShots) {
        s.Kind = 0;
        s.Active = 0;
    }
    for (auto& e : g.Effects) {
        e.Kind = 0;
        e.Active = 0;
    }
    g.platform.SetMenuEnabled(MenuItem::WAITSET, true);
    g.platform.SetMenuEnabled(MenuItem::NANID, true);
    g.platform.SetMenuEnabled(MenuItem::CHTYPE, true);
    // Another copy of the game may have ranked a score meanwhile: its title shows it, so does this one.
    RereadRankingIfChanged(g);
    // RSET stays enabled; the title's first frame disables it.
}

}  // namespace nova
