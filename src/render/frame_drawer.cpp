#include "render/frame_drawer.h"

#include <array>

#include "game/game.h"
#include "game/random.h"
#include "render/hud.h"
#include "render/screen_texts.h"
#include "render/sheets.h"
#include "render/stamps.h"
#include "render/star_field.h"

namespace nova {

namespace {

// Sheet, mask and shape of element `sprite`, or nothing for an element that does not exist: a
// bad Sprite value draws nothing instead of reading past the arrays.
struct Picked {
    const Image* Sheet = nullptr;
    const Image* Mask = nullptr;
    const SheetShape* Shape = nullptr;
};

template <std::size_t N>
bool PickSheet(const std::array<Image, N>& sheets, const std::array<Image, N>& masks,
               const std::array<SheetShape, N>& shapes, int sprite, Picked& out) {
    if (sprite < 0 || static_cast<std::size_t>(sprite) >= N) return false;
    const auto i = static_cast<std::size_t>(sprite);
    out = Picked{&sheets[i], &masks[i], &shapes[i]};
    return true;
}

constexpr int GlowFromCharge = 10;  // frames of holding before the glow shows, whatever ChargeFrames is
constexpr int GlowWidth = 32, GlowHeight = 16, GlowSprite = 7;
constexpr int GlowTicksPerCell = 4, GlowCells = 3;
constexpr int ShipSize = 32;

bool IsEven(int v) { return v % 2 == 0; }

void DrawEnemyShots(Game& g, const SpriteSheets& s) {
    for (const EnemyShotSlot& shot : g.EnemyShots) {
        Picked p;
        if (shot.Active != 1 || !PickSheet(s.TOKU, s.TOKUM, s.Shape.TOKU, shot.Sprite, p)) continue;
        StampSheetWhiteGround(g.DISPLAY, RoundToInt(shot.X), RoundToInt(shot.Y), shot.Width, shot.Height, *p.Sheet,
                              *p.Mask, *p.Shape, 0, 0);
    }
}

// A damaged enemy shows as a white shape on even frames, once per unit of HitFlash.
void DrawEnemies(Game& g, const SpriteSheets& s) {
    const bool evenTick = IsEven(g.FrameTick);
    for (int i = 0; i < g.WaveSize && i < EnemyCount; ++i) {
        EnemySlot& e = g.Enemies[static_cast<std::size_t>(i)];
        Picked p;
        if (e.Type == 0 || e.Active == 0 || !PickSheet(s.EN, s.ENM, s.Shape.EN, e.Sprite, p)) continue;
        const int x = RoundToInt(e.X), y = RoundToInt(e.Y), sx = e.Width * e.AnimFrame;
        int16_t& flash = e.Param[ep::HitFlash];
        if (!evenTick || flash <= 0) {
            StampSheetWhiteGround(g.DISPLAY, x, y, e.Width, e.Height, *p.Sheet, *p.Mask, *p.Shape, sx, 0);
        } else {
            StampSheetSilhouette(g.DISPLAY, x, y, e.Width, e.Height, *p.Sheet, *p.Mask, *p.Shape, sx, 0);
            flash = static_cast<int16_t>(flash - 1 <= 0 ? 0 : flash - 1);
        }
    }
}

void DrawPlayerShots(Game& g, const SpriteSheets& s) {
    for (const ShotSlot& shot : g.PlayerShots) {
        Picked p;
        if (shot.Active != 1 || !PickSheet(s.TOKU, s.TOKUM, s.Shape.TOKU, shot.Sprite, p)) continue;
        StampSheetWhiteGround(g.DISPLAY, RoundToInt(shot.X), RoundToInt(shot.Y), shot.Width, shot.Height, *p.Sheet,
                              *p.Mask, *p.Shape, shot.Width * shot.AnimFrame, 0);
    }
}

// Each of the glow's three cells stays for four drawn frames; the counters move only while it shows.
void DrawChargeGlow(Game& g, const SpriteSheets& s) {
    if (g.ChargeCount < GlowFromCharge) return;
    double& frame = g.Timers[tmr::GlowFrame];
    double& tick = g.Timers[tmr::GlowTick];
    StampSheetBlackGround(g.DISPLAY, RoundToInt(g.PlayerX), RoundToInt(g.PlayerY - GlowHeight), GlowWidth,
                          GlowHeight, s.TOKU[GlowSprite], s.TOKUM[GlowSprite], s.Shape.TOKU[GlowSprite],
                          GlowWidth * RoundToInt(frame), 0);
    tick += 1;
    if (tick > GlowTicksPerCell - 1) {
        tick = 0;
        frame += 1;
        if (frame > GlowCells - 1) frame = 0;
    }
}

// While invincible the ship flickers: a white shape whenever the timer is even.
void DrawShip(Game& g, const SpriteSheets& s) {
    const int x = RoundToInt(g.PlayerX), y = RoundToInt(g.PlayerY), sx = ShipSize * g.PlayerTilt;
    if (g.Invincible == Bool16True && IsEven(RoundToInt(g.Timers[tmr::InvincibleTimer])))
        StampSheetSilhouette(g.DISPLAY, x, y, ShipSize, ShipSize, s.PL, s.PLM, s.Shape.PL, sx, 0);
    else
        StampSheetWhiteGround(g.DISPLAY, x, y, ShipSize, ShipSize, s.PL, s.PLM, s.Shape.PL, sx, 0);
}

void DrawEffects(Game& g, const SpriteSheets& s) {
    for (const EffectSlot& fx : g.Effects) {
        Picked p;
        if (fx.Active < 1 || !PickSheet(s.TOKU, s.TOKUM, s.Shape.TOKU, fx.Sprite, p)) continue;
        StampSheetBlackGround(g.DISPLAY, RoundToInt(fx.X), RoundToInt(fx.Y), fx.Width, fx.Height, *p.Sheet, *p.Mask,
                              *p.Shape, fx.Width * fx.Frame, 0);
    }
}

void DrawModeTexts(Game& g) {
    switch (g.GameMode) {
        case mode::Play: DrawPlayHud(g); break;
        case mode::Title: DrawTitleTexts(g); break;
        case mode::Ending: DrawEndingTexts(g); break;
        case mode::Option: DrawOptionTexts(g); break;
        case mode::Pause: DrawPauseTexts(g); break;
        default: break;
    }
}

}  // namespace

void DrawFrame(Game& g) {
    // MSCREEN is not cleared first: the whole of it is overwritten by the copy at the end, and
    // nothing is shown in between, so clearing it would only cost time.
    ClearImage(g.DISPLAY);
    StepStarField(g);
    static const SpriteSheets noSheets;  // stands in until the game's sheets are loaded; never written
    const SpriteSheets& sheets = g.Sheets ? *g.Sheets : noSheets;
    DrawEnemyShots(g, sheets);
    DrawEnemies(g, sheets);
    DrawPlayerShots(g, sheets);
    DrawChargeGlow(g, sheets);
    DrawShip(g, sheets);
    DrawEffects(g, sheets);
    DrawModeTexts(g);
    PlainCopy(g.MSCREEN, 0, 0, SurfaceSize, SurfaceSize, g.DISPLAY, 0, 0);
    ShowScreen(g);
}

void ShowScreen(Game& g) { g.platform.ShowFrame(g.MSCREEN); }

}  // namespace nova
