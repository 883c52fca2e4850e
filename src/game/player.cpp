// The player's ship: its states, movement, normal and charge shots, the pause, and game over.
#include "game/player.h"

#include <array>
#include <limits>

#include "game/game.h"
#include "platform/sound.h"

namespace nova {

namespace {

constexpr double RestingY = 420;   // px, where the ship flies
constexpr double RespawnX = 234;   // px
constexpr double LeavingTopY = -50;  // px, the ending's ship stops here, off the field
constexpr int16_t MaxX = 448;      // px, the field is 480 wide and the ship 32
constexpr int16_t StepX = 9;       // px per frame
constexpr double RespawnInvincibleFrames = 60;
constexpr double GameOverFrames = 300;       // the game is handed over by itself
constexpr double GameOverSkipFrames = 50;    // a fresh shot press hands over from here on

constexpr int16_t SoundChargeShot = 5, SoundChargeReady = 7;

struct ShotKindRow {
    int16_t Kind;
    int16_t Width, Height;  // px
    double DY;              // px per frame
    int16_t Sprite, Damage;
};
constexpr std::array<ShotKindRow, 2> ShotKinds = {{
    {1, 16, 20, -20, 1, 2},  // normal shot, removed after its first hit
    {2, 64, 32, -20, 5, 1},  // charge shot, passes through enemies
}};

bool Held(const Game& g, int button) { return g.KeyNow[button] == 1; }
bool FreshPress(const Game& g, int button) { return g.KeyNow[button] == 1 && g.KeyPrev[button] == 0; }

void Move(Game& g) {
    g.PlayerDX = (Held(g, btn::Right) ? 1 : 0) - (Held(g, btn::Left) ? 1 : 0);
    g.PlayerTilt = g.PlayerDX > 0 ? 1 : (g.PlayerDX < 0 ? 2 : 0);
    int16_t x = RoundToInt16(g.PlayerX + StepX * g.PlayerDX);
    if (x < 0) x = 0;
    if (x > MaxX) x = MaxX;
    g.PlayerX = x;
}

// One press gives one normal shot; holding on after it charges; releasing a full charge fires it.
void ShotButton(Game& g) {
    const bool held = Held(g, btn::Shot);
    double& chargeReady = g.Timers[tmr::ChargeReady];
    if (held && g.ChargeCount == 0) {
        if (g.ShotCooldown >= g.ShotInterval && g.ShotsAlive < g.ShotLimit) {
            g.ShotsAlive = static_cast<int16_t>(g.ShotsAlive + 1);
            g.ShotCooldown = 0;
            g.ChargeCount = 1;  // the shot frame counts as the first frame of holding
            SpawnPlayerShot(g, 1);
        }
    } else if (held) {
        g.ChargeCount = static_cast<int16_t>(g.ChargeCount + 1);
        if (g.ChargeCount > g.ChargeFrames) {
            g.ChargeCount = g.ChargeFrames;
            if (chargeReady == 0) {
                chargeReady = 1;
                PlaySound(g, SoundChargeReady);
            }
        }
    }
    if (!held) {
        if (g.ChargeCount == g.ChargeFrames) {
            PlaySound(g, SoundChargeShot);
            chargeReady = 0;
            g.ShotsAlive = static_cast<int16_t>(g.ShotsAlive + 1);  // no room under ShotLimit needed
            SpawnPlayerShot(g, 2);
            g.ChargeCount = 0;
        } else {
            g.ChargeCount = 0;
            chargeReady = 0;
        }
    }
}

void StepAlive(Game& g) {
    Move(g);
    // Saturates rather than wrapping, so a long wait never blocks the next shot.
    if (g.ShotCooldown < std::numeric_limits<int16_t>::max()) g.ShotCooldown = static_cast<int16_t>(g.ShotCooldown + 1);
    ShotButton(g);
    if (FreshPress(g, btn::Pause) && g.GameMode == mode::Play) {
        g.KeyPrev[btn::Pause] = 1;
        g.GameMode = mode::Pause;
    }
    g.KeyPrev[btn::Shot] = g.KeyNow[btn::Shot];
    g.KeyPrev[btn::Pause] = g.KeyNow[btn::Pause];
}

void StepEntering(Game& g) {
    g.PlayerY -= 4;
    if (g.PlayerY <= RestingY) {
        g.PlayerY = RestingY;
        g.PlayerState = state::Alive;
    }
}

// The next ship waits until every shot of the last one has left the field or hit something.
void StepDestroyed(Game& g) {
    if (g.ShotsAlive != 0) return;
    if (g.Lives > 0) {
        g.Timers[tmr::InvincibleTimer] = RespawnInvincibleFrames;
        g.PlayerX = RespawnX;  // PlayerY stays below the field, so the ship flies in
        g.PlayerState = state::Entering;
        g.PlayerTilt = 0;
        g.Lives = static_cast<int16_t>(g.Lives - 1);
        if (g.Lives < 0) g.Lives = 0;
    } else {
        g.PlayerState = state::GameOver;
        g.KeyNow[btn::Shot] = 0;
    }
}

void StepGameOver(Game& g) {
    double& timer = g.Timers[tmr::GameOverTimer];
    timer += 1;
    if (timer > GameOverFrames) timer = GameOverFrames;
    if (timer == GameOverFrames || (FreshPress(g, btn::Shot) && timer >= GameOverSkipFrames)) {
        // The frame loop carries the hand-over out once this frame has stopped; nothing of the
        // frame runs after it, so the stage clock cannot start a boss or the ending on the title.
        g.KeyPrev[btn::Shot] = 1;
        g.HandOverDue = HandOver::AfterGameOver;
        return;
    }
    g.KeyPrev[btn::Shot] = g.KeyNow[btn::Shot];
}

void StepLeaving(Game& g) {
    g.PlayerY -= 10;
    if (g.PlayerY < LeavingTopY) g.PlayerY = LeavingTopY;
}

struct StateStep {
    int16_t State;
    void (*Step)(Game&);
};
constexpr std::array<StateStep, 5> StateSteps = {{
    {state::Alive, StepAlive},
    {state::Entering, StepEntering},
    {state::Destroyed, StepDestroyed},
    {state::GameOver, StepGameOver},
    {state::Leaving, StepLeaving},
}};

}  // namespace

void UpdatePlayer(Game& g) {
    for (const auto& s : StateSteps) {
        if (s.State == g.PlayerState) {
            s.Step(g);
            break;
        }
    }
    // Runs in every state, so the respawn's invincibility also wears off during the entry.
    double& timer = g.Timers[tmr::InvincibleTimer];
    if (timer > 0 && g.Invincible == Bool16True) {
        timer -= 1;
        if (timer <= 0) {
            timer = 0;
            g.Invincible = 0;
        }
    }
}

void SpawnPlayerShot(Game& g, int16_t kind) {
    const ShotKindRow* row = nullptr;
    for (const auto& r : ShotKinds)
        if (r.Kind == kind) row = &r;
    ShotSlot* slot = nullptr;
    for (auto& s : g.PlayerShots) {
        if (s.Active == 0) {
            slot = &s;
            break;
        }
    }
    if (!row || !slot) {
        // No room (or no such shot): the shot is dropped, and the caller's count with it.
        g.ShotsAlive = static_cast<int16_t>(g.ShotsAlive - 1);
        return;
    }
    ShotSlot& s = *slot;
    s.Active = 1;
    g.Timers[tmr::GlowFrame] = 0;
    g.Timers[tmr::GlowTick] = 0;
    s.Work.fill(0);
    s.AnimFrame = 0;
    s.Kind = kind;
    s.Width = row->Width;
    s.Height = row->Height;
    s.X = g.PlayerX + 16 - row->Width / 2;  // centred on the ship
    s.Y = g.PlayerY + 8;
    s.DX = 0;
    s.DY = row->DY;
    s.Sprite = row->Sprite;
    s.Damage = row->Damage;
    if (kind == 2) s.Work[5] = g.ChargeCount;
}

}  // namespace nova
