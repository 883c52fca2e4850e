/*
 * Draws whole frames with DrawFrame and checks pixels of DISPLAY against the game state that a
 * test has set up. The base fixture swaps in sheets of solid-colour cells, so one pixel tells
 * which object and which cell was drawn, and it moves stars and ship out of sight. A second
 * fixture builds on that set-up, switches to play mode and compares HUD regions with texts drawn
 * alone on a blank image. Tests write into the shared state g, call DrawFrame and read back;
 * DrawFrame itself advances glow timers and hit flashes, so the number and order of calls matter.
 * A last, disabled test saves a crowded frame as a PNG.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/png_decode.h"
#include "render/frame_drawer.h"
#include "render/palette.h"
#include "render/sheets.h"
#include "render/stamps.h"
#include "render/star_field.h"
#include "render/text.h"
#include "support/game_fixture.h"

namespace nova {
namespace {

using testing::GameTest;

// Colours of the little test sheets: none of them is a star, text or gauge colour.
constexpr uint32_t EnemyShotColour = 0x102030, PlayerShotColour = 0x405060, EffectColour = 0x700111;
// Indexed like the sheet itself: AnimFrame n stamps cell n, which is filled with EnemyCells[n].
// The values differ, so one pixel read identifies the cell.
constexpr uint32_t EnemyCells[] = {0x221100, 0x332200, 0x443300, 0x554400};
// Picked by PlayerTilt: tilt 2 shows ShipCells[2].
constexpr uint32_t ShipCells[] = {0x003366, 0x004477, 0x005588};
// Picked by the GlowFrame timer, which runs 0, 1, 2 and back to 0.
constexpr uint32_t GlowCells[] = {0x660066, 0x770077, 0x880088};
// Cell 0 reuses EffectColour, so tests that leave Frame at 0 can compare with the plain name.
constexpr uint32_t EffectCells[] = {EffectColour, 0x700222};
// Has two uses: the mask value for white-ground sheets, and the colour expected from a flashing
// enemy or a flickering ship.
constexpr uint32_t White = 0xFFFFFF;

// A sheet of solid cells side by side, with its mask, after either ground convention.
void SolidCells(Image& sheet, Image& mask, int w, int h, std::initializer_list<uint32_t> colours, bool whiteGround) {
    const int n = static_cast<int>(colours.size());
    sheet = Image(w * n, h);
    // Both mask values make the stamp opaque. With a white mask, (d | m) & s gives s; with a zero
    // mask, (d & m) ^ s gives s as well. The background d therefore drops out, and a covered pixel
    // shows the exact cell colour.
    mask = Image(w * n, h, whiteGround ? White : 0u);  // the shape covers each whole cell
    // The cell index: cell i fills columns i * w up to i * w + w - 1, so with w = 32 cell 2 lies
    // in columns 64 to 95.
    int i = 0;
    for (uint32_t c : colours) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) sheet.At(i * w + x, y) = c;
        ++i;
    }
}

// Starts each test from a black frame, so a lit pixel comes from something the test added or moved
// into view. The Add helpers return the slot by reference, so a test can take the defaults and
// then change one field.
class FrameDrawerTest : public GameTest {
protected:
    void SetUp() override {
        auto s = std::make_shared<SpriteSheets>();
        // Sheet numbers and cell sizes here have to agree with the Sprite, Width and Height
        // defaults of the Add helpers below: an enemy shot has Sprite 2 and 8 x 8 pixels, so it
        // reads TOKU[2]. Changing one side alone makes the pixel checks fail.
        SolidCells(s->TOKU[2], s->TOKUM[2], 8, 8, {EnemyShotColour}, true);
        SolidCells(s->EN[1], s->ENM[1], 32, 32, {EnemyCells[0], EnemyCells[1], EnemyCells[2], EnemyCells[3]}, true);
        SolidCells(s->TOKU[1], s->TOKUM[1], 32, 32, {PlayerShotColour, 0x405061}, true);
        // The charge glow is a strip of 32 x 16 pixels, drawn in the 16 rows directly above the
        // ship.
        SolidCells(s->TOKU[7], s->TOKUM[7], 32, 16, {GlowCells[0], GlowCells[1], GlowCells[2]}, false);
        SolidCells(s->PL, s->PLM, 32, 32, {ShipCells[0], ShipCells[1], ShipCells[2]}, true);
        SolidCells(s->TOKU[3], s->TOKUM[3], 32, 32, {EffectCells[0], EffectCells[1]}, false);
        g.Sheets = s;
        // X = 480 is the first column to the right of the surface, so a star there lights nothing.
        // The last field is the palette number, as the checks against PaletteColour show.
        for (int i = 0; i < StarCount; ++i) g.Stars[static_cast<std::size_t>(i)] = StarPoint{480, 100, 0, 15};
        g.ScrollOn = 0;
        g.GameMode = mode::Opening;  // no texts unless a test asks for a mode
        g.PlayerX = 200;
        // The glow is placed from PlayerY too, so it starts at 584 here and is just as invisible,
        // even in tests that charge a shot.
        g.PlayerY = 600;  // off the surface
        g.Invincible = 0;
        // Enemy slots below WaveSize are drawn, so tests can use slots 0 to 9 without changing it.
        g.WaveSize = 10;
        // An odd tick: hit flashes show on even ticks, so enemies keep their cell colours unless a
        // test picks another tick.
        g.FrameTick = 1;
        // Difficulty 3 selects the empty name, which the gauge test uses to keep the lower right
        // of the screen free.
        g.DifficultyNames = {"NORMAL", "HARD", "EXPERT", ""};
    }

    // The slot is rebuilt from scratch, so calling this again for the same slot leaves nothing of
    // the earlier shot behind.
    EnemyShotSlot& AddEnemyShot(int slot, double x, double y) {
        auto& s = g.EnemyShots[static_cast<std::size_t>(slot)];
        s = EnemyShotSlot{};
        s.X = x, s.Y = y, s.Width = 8, s.Height = 8, s.Sprite = 2, s.Active = 1, s.Kind = 1;
        return s;
    }
    // Type must not be 0, since such a slot counts as unused and is skipped even when Active is 1.
    EnemySlot& AddEnemy(int slot, double x, double y) {
        auto& e = g.Enemies[static_cast<std::size_t>(slot)];
        e = EnemySlot{};
        e.X = x, e.Y = y, e.Width = 32, e.Height = 32, e.Sprite = 1, e.Active = 1, e.Type = 1;
        return e;
    }
    // Sprite 1 reads TOKU[1], from the same sheet array as enemy shots and effects; enemies with
    // Sprite 1 read EN[1] instead.
    ShotSlot& AddPlayerShot(int slot, double x, double y) {
        auto& s = g.PlayerShots[static_cast<std::size_t>(slot)];
        s = ShotSlot{};
        s.X = x, s.Y = y, s.Width = 32, s.Height = 32, s.Sprite = 1, s.Active = 1, s.Kind = 1;
        return s;
    }
    // An effect picks its cell with Frame, where enemies and player shots use AnimFrame.
    EffectSlot& AddEffect(int slot, double x, double y) {
        auto& f = g.Effects[static_cast<std::size_t>(slot)];
        f = EffectSlot{};
        f.X = x, f.Y = y, f.Width = 32, f.Height = 32, f.Sprite = 3, f.Active = 1, f.Kind = 1;
        return f;
    }
    // Reads DISPLAY rather than MSCREEN; TheWholeFinishedFrameIsShown checks that both hold the
    // same pixels after a frame.
    uint32_t At(int x, int y) { return g.DISPLAY.At(x, y); }
    bool AllBlack() {
        for (uint32_t p : g.DISPLAY.Pixels)
            if (p != 0) return false;
        return true;
    }
};

// Every layer over the one before: watched at one point of the glow's strip above the ship and
// one point of the ship, taking the top layer away each time.
TEST_F(FrameDrawerTest, LaterLayersCoverEarlierOnes) {
    // Both watched points, (204, 190) and (204, 206), lie on a star, so the last step still has a
    // colour to find once the objects are gone.
    g.Stars[0] = StarPoint{204, 190, 0, 14};  // lights (204..205, 189..190)
    g.Stars[1] = StarPoint{204, 206, 0, 14};
    g.PlayerX = 200;
    g.PlayerY = 200;
    // 10 is the lowest count at which the glow appears. The glow then covers rows 184 to 199 and
    // the ship rows 200 to 231, one watched point in each.
    g.ChargeCount = 10;
    g.ChargeFrames = 24;
    // An 8 x 8 shot is too small to reach both points, so there are two: rows 186 to 193 cover the
    // upper point, rows 202 to 209 the lower one. The 32 x 32 objects below start at row 184 and
    // cover both.
    AddEnemyShot(0, 202, 186);
    AddEnemyShot(1, 202, 202);
    AddEnemy(3, 200, 184);
    AddPlayerShot(0, 200, 184);
    AddEffect(0, 200, 184);
    struct Step { const char* removed; uint32_t glowPoint, shipPoint; };
    // The changes add up: each step keeps the removals before it, so the order of the list is the
    // drawing order from top to bottom. A layer moved in DrawFrame needs its step moved here.
    std::vector<std::pair<Step, std::function<void()>>> steps = {
        {{"nothing", EffectColour, EffectColour}, [] {}},
        {{"effect", GlowCells[0], ShipCells[0]}, [&] { g.Effects[0].Active = 0; }},
        {{"glow and ship", PlayerShotColour, PlayerShotColour}, [&] { g.ChargeCount = 0, g.PlayerY = 600; }},
        {{"player shot", EnemyCells[0], EnemyCells[0]}, [&] { g.PlayerShots[0].Active = 0; }},
        {{"enemy", EnemyShotColour, EnemyShotColour}, [&] { g.Enemies[3].Active = 0; }},
        {{"enemy shots", PaletteColour(14), PaletteColour(14)}, [&] { g.EnemyShots[0].Active = g.EnemyShots[1].Active = 0; }},
    };
    for (auto& [step, change] : steps) {
        change();
        // DrawFrame advances these timers while the glow is visible. Resetting them keeps the glow
        // on cell 0, the colour the steps expect.
        g.Timers[tmr::GlowFrame] = g.Timers[tmr::GlowTick] = 0;
        DrawFrame(g);
        EXPECT_EQ(At(204, 190), step.glowPoint) << "without " << step.removed;
        EXPECT_EQ(At(204, 206), step.shipPoint) << "without " << step.removed;
    }
}

TEST_F(FrameDrawerTest, PositionsRoundHalvesToEvenAndFramesPickCells) {
    struct Case { double x; int left; };
    // Halves go to the even neighbour: 10.5 becomes 10, 11.5 becomes 12 and -1.5 becomes -2. A
    // shot at -2 is cut at the left edge and lights columns 0 to 5.
    for (Case c : {Case{10.5, 10}, {11.5, 12}, {11.49, 11}, {-0.5, 0}, {-1.5, -2}}) {
        AddEnemyShot(0, c.x, 100);
        DrawFrame(g);
        // Scans past both ends of the shot, so a sprite that is shifted, widened or narrowed by
        // one pixel fails too. Row 104 is inside the shot's rows 100 to 107.
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(At(x, 104), x >= c.left && x < c.left + 8 ? EnemyShotColour : 0u) << c.x << " pixel " << x;
    }
    // Takes the shot away before the second half, which checks that each kind of object picks the
    // cell its own frame field names.
    g.EnemyShots[0].Active = 0;

    AddEnemy(0, 100, 100).AnimFrame = 2;
    AddPlayerShot(0, 200, 100).AnimFrame = 1;
    AddEffect(0, 300, 100).Frame = 1;
    g.PlayerTilt = 2;
    // Brings the ship onto the surface; at the fixture's 600 it would show nothing to check.
    g.PlayerY = 300;
    DrawFrame(g);
    EXPECT_EQ(At(110, 110), EnemyCells[2]);
    EXPECT_EQ(At(210, 110), 0x405061u);
    EXPECT_EQ(At(310, 110), EffectCells[1]);
    EXPECT_EQ(At(210, 310), ShipCells[2]);
}

// A damaged enemy shows white on the next even frame, once per unit of HitFlash.
TEST_F(FrameDrawerTest, HitFlashShowsOnEvenFramesAndCountsDown) {
    EnemySlot& e = AddEnemy(2, 100, 100);
    e.Param[ep::HitFlash] = 2;
    // flashAfter is the counter after the draw. An odd tick leaves it alone, so 2 stays 2 on tick
    // 5, drops to 1 on 6, stays 1 on 7 and reaches 0 on 8; ticks 10 and 0 are even but find
    // nothing left.
    struct Frame { int16_t tick; uint32_t colour; int16_t flashAfter; };
    for (Frame f : {Frame{5, EnemyCells[0], 2}, {6, White, 1}, {7, EnemyCells[0], 1}, {8, White, 0},
                    {10, EnemyCells[0], 0}, {0, EnemyCells[0], 0}}) {
        g.FrameTick = f.tick;
        DrawFrame(g);
        EXPECT_EQ(At(110, 110), f.colour) << "tick " << f.tick;
        EXPECT_EQ(e.Param[ep::HitFlash], f.flashAfter) << "tick " << f.tick;
    }
    e.Param[ep::HitFlash] = -3;  // at or below 0 the enemy is drawn normally and left alone
    // An even tick, on which a positive count would have flashed and dropped by one.
    g.FrameTick = 2;
    DrawFrame(g);
    EXPECT_EQ(At(110, 110), EnemyCells[0]);
    EXPECT_EQ(e.Param[ep::HitFlash], -3);
}

TEST_F(FrameDrawerTest, ChargeGlowShowsFromTenFramesAndCyclesItsCells) {
    g.PlayerX = 100;
    g.PlayerY = 300;
    g.ChargeFrames = 30;
    // One below the threshold of 10. The timers get odd starting values so that a reset would be
    // noticed as well as a step.
    g.ChargeCount = 9;
    g.Timers[tmr::GlowFrame] = 1;
    g.Timers[tmr::GlowTick] = 2;
    DrawFrame(g);
    EXPECT_EQ(At(110, 290), 0u);
    EXPECT_EQ(g.Timers[tmr::GlowFrame], 1);
    EXPECT_EQ(g.Timers[tmr::GlowTick], 2);

    g.ChargeCount = 10;
    g.Timers[tmr::GlowFrame] = g.Timers[tmr::GlowTick] = 0;
    // Each cell stays for four frames. Frames 0 to 3 show cell 0, 4 to 7 cell 1, 8 to 11 cell 2,
    // and frame 12 starts again at cell 0.
    const int cells[] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0};
    for (int frame = 0; frame < 14; ++frame) {
        DrawFrame(g);
        EXPECT_EQ(At(110, 290), GlowCells[cells[frame]]) << "frame " << frame;
        EXPECT_EQ(At(110, 284), GlowCells[cells[frame]]) << "frame " << frame;  // top row at PlayerY - 16
        EXPECT_EQ(At(110, 283), 0u);
    }
    // Frames 12 and 13 are two draws into the new round, hence frame 0 with tick 2.
    EXPECT_EQ(g.Timers[tmr::GlowFrame], 0);
    EXPECT_EQ(g.Timers[tmr::GlowTick], 2);
}

TEST_F(FrameDrawerTest, InvincibleShipFlickersWithItsTimer) {
    g.PlayerY = 300;
    struct Case { int16_t invincible; double timer; uint32_t colour; };
    // The timer is rounded half to even, and an even result shows white: 4.4 and 4.5 both become
    // 4, 5.5 becomes 6, while 3.4 becomes 3 and shows the normal ship. Of the tested values of
    // Invincible, -1 flickers; 0 and 1 do not.
    for (Case c : {Case{-1, 4, White}, {-1, 5, ShipCells[0]}, {-1, 0, White}, {-1, 4.4, White}, {-1, 4.5, White},
                   {-1, 5.5, White}, {-1, 3.4, ShipCells[0]}, {0, 4, ShipCells[0]}, {1, 4, ShipCells[0]}}) {
        g.Invincible = c.invincible;
        g.Timers[tmr::InvincibleTimer] = c.timer;
        DrawFrame(g);
        EXPECT_EQ(At(210, 310), c.colour) << c.invincible << " timer " << c.timer;
    }
}

TEST_F(FrameDrawerTest, OnlyLiveObjectsOfTheirRangesAreDrawn) {
    // Slots 0 to 2 now belong to the wave, so slot 2 is the last one drawn and slot 3 the first
    // one left out.
    g.WaveSize = 3;
    AddEnemy(2, 100, 100);
    AddEnemy(3, 200, 100).Param[ep::HitFlash] = 5;  // above the wave: never drawn nor counted down
    AddEnemy(20, 300, 100);
    AddEnemy(1, 100, 200).Type = 0;                  // never used
    AddEnemy(0, 200, 200).Active = 0;
    AddEnemyShot(30, 100, 300);                      // the last slot is drawn too
    AddEnemyShot(4, 200, 300).Active = 2;            // shots need exactly 1
    AddPlayerShot(50, 300, 300);
    AddPlayerShot(7, 400, 300).Active = -1;
    AddEffect(30, 100, 400).Active = 3;              // effects: 1 or more
    AddEffect(5, 200, 400).Active = 0;
    // An even tick, so the flash of 5 in slot 3 would be counted down if that slot were visited.
    g.FrameTick = 2;
    DrawFrame(g);
    EXPECT_EQ(At(110, 110), EnemyCells[0]);
    EXPECT_EQ(At(210, 110), 0u);
    EXPECT_EQ(g.Enemies[3].Param[ep::HitFlash], 5);
    EXPECT_EQ(At(310, 110), 0u);
    EXPECT_EQ(At(110, 210), 0u);
    EXPECT_EQ(At(210, 210), 0u);
    EXPECT_EQ(At(102, 302), EnemyShotColour);
    EXPECT_EQ(At(202, 302), 0u);
    EXPECT_EQ(At(310, 310), PlayerShotColour);
    EXPECT_EQ(At(410, 310), 0u);
    EXPECT_EQ(At(110, 410), EffectColour);
    EXPECT_EQ(At(210, 410), 0u);

    g.WaveSize = 30;  // more than the table holds: the table's end is the limit
    // Slot 20, hidden by the wave limit of 3 before, now appears.
    DrawFrame(g);
    EXPECT_EQ(At(310, 110), EnemyCells[0]);
}

TEST_F(FrameDrawerTest, SpritesOutsideTheSheetArraysDrawNothing) {
    // Covers both sides of the index range and the extremes of int16_t. The fixture fills TOKU
    // entries 1, 2, 3 and 7 and EN entry 1, so 8 has nothing to show for any of the four kinds of
    // object.
    for (int16_t bad : {int16_t(-1), int16_t(8), int16_t(13), int16_t(32767), int16_t(-32768)}) {
        AddEnemy(0, 100, 100).Sprite = bad;
        AddEnemyShot(0, 200, 100).Sprite = bad;
        AddPlayerShot(0, 300, 100).Sprite = bad;
        AddEffect(0, 400, 100).Sprite = bad;
        DrawFrame(g);
        EXPECT_TRUE(AllBlack()) << bad;
    }
    AddEnemy(0, 100, 100).Sprite = 4;  // an element without a picture
    // The enemy sheet is 4 * 32 = 128 pixels wide, while cell 30 would start at column 960.
    AddEnemy(1, 100, 100).AnimFrame = 30;  // a cell past the sheet's end
    DrawFrame(g);
    EXPECT_TRUE(AllBlack());
}

TEST_F(FrameDrawerTest, TheWholeFinishedFrameIsShown) {
    // The two surfaces get different junk, so a pixel left over from before the frame shows up on
    // either of them.
    std::fill(g.MSCREEN.Pixels.begin(), g.MSCREEN.Pixels.end(), 0xABCDEFu);
    std::fill(g.DISPLAY.Pixels.begin(), g.DISPLAY.Pixels.end(), 0x123456u);
    g.Stars[0] = StarPoint{50, 50, 0, 11};
    // Crosses the right and bottom edges: of the 32 x 32 pixels, the 10 x 10 in the corner remain
    // visible.
    AddEnemy(0, 470, 470);
    const int shownBefore = platform.FramesShown;
    DrawFrame(g);
    EXPECT_EQ(At(0, 0), 0u);  // cleared first
    EXPECT_EQ(At(50, 50), PaletteColour(11));
    EXPECT_EQ(At(475, 475), EnemyCells[0]);
    EXPECT_EQ(g.MSCREEN.Pixels, g.DISPLAY.Pixels);
    EXPECT_EQ(platform.FramesShown, shownBefore + 1);
    EXPECT_EQ(platform.LastFrame.Pixels, g.MSCREEN.Pixels);

    // Also shows that DrawFrame accepts an empty sheet pointer: the active enemy is skipped
    // instead of being read through it.
    g.Sheets.reset();  // before the sheets are loaded the frame still draws (stars and texts)
    g.GameMode = mode::Play;
    DrawFrame(g);
    EXPECT_EQ(At(50, 50), PaletteColour(11));
    EXPECT_NE(At(475, 475), EnemyCells[0]);
}

// --- the play HUD -------------------------------------------------------------------------------

class HudTest : public FrameDrawerTest {
protected:
    // The base set-up has to run first, because it selects mode::Opening and would undo the play
    // mode set here. StageFrame 100 lies outside the caption's window, so the middle of the screen
    // stays free.
    void SetUp() override {
        FrameDrawerTest::SetUp();
        g.GameMode = mode::Play;
        g.Stage = 1;
        g.StageFrame = 100;
        g.Score = 300;
        g.Lives = 3;
        g.Difficulty = 0;
        g.ChargeFrames = 24;
        g.PlayerState = state::Alive;
    }

    // A text and its shadow alone on a black surface, as the HUD draws them.
    Image TextWithShadow(const std::string& text, int size, int shadowColour, int sx, int sy, int colour, int x, int y) {
        Image img(SurfaceSize, SurfaceSize);
        // The shadow goes first so that the text covers it where they overlap; swapped, the pixels
        // would no longer match the HUD. Colours are palette numbers.
        DrawText(g, img, text, size, shadowColour, sx, sy, 1);
        DrawText(g, img, text, size, colour, x, y, 1);
        return img;
    }
    // The region [x0, x1) x [y0, y1) of DISPLAY matches `want`, which must show something there.
    void ExpectRegion(const Image& want, int x0, int y0, int x1, int y1, const std::string& what) {
        // Comparing two blank regions would succeed, so lit demands more than 50 coloured pixels
        // in the expected image before the match means anything.
        int lit = 0, differ = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                lit += want.At(x, y) != 0;
                differ += want.At(x, y) != At(x, y);
            }
        EXPECT_GT(lit, 50) << what;
        EXPECT_EQ(differ, 0) << what;
    }
};

TEST_F(HudTest, StatusTextsLandInTheirPlaces) {
    struct Case { int16_t stage, score, lives, difficulty; const char *stageText, *scoreText, *livesText, *name; };
    // Stage 6 is shown as 5, the highest number this line displays. Score is padded to five digits
    // and lives to two.
    for (Case c : {Case{1, 300, 3, 0, "STAGE  1", "SCORE 00300", "LEFT 03", "NORMAL"},
                   {6, 30000, 12, 2, "STAGE  5", "SCORE 30000", "LEFT 12", "EXPERT"},
                   {4, 0, 0, 1, "STAGE  4", "SCORE 00000", "LEFT 00", "HARD"}}) {
        g.Stage = c.stage, g.Score = c.score, g.Lives = c.lives, g.Difficulty = c.difficulty;
        DrawFrame(g);
        // The regions split the top line at columns 165 and 365, between the texts, because each
        // expected image holds one text and would differ where a neighbour shows.
        ExpectRegion(TextWithShadow(c.stageText, 20, 8, 12, 2, 15, 10, 0), 0, 0, 165, 30, c.stageText);
        ExpectRegion(TextWithShadow(c.scoreText, 20, 8, 172, 2, 15, 170, 0), 165, 0, 365, 30, c.scoreText);
        ExpectRegion(TextWithShadow(c.livesText, 20, 8, 372, 2, 15, 370, 0), 365, 0, 480, 30, c.livesText);
        ExpectRegion(TextWithShadow(c.name, 15, 4, 402, 462, 12, 400, 460), 395, 455, 480, 480, c.name);
        // Stops at column 168, just before the gauge outline at 170.
        ExpectRegion(TextWithShadow("SHOT", 20, 8, 107, 462, 15, 105, 460), 90, 455, 168, 480, "SHOT");
    }
    g.Difficulty = 9;  // no such level: no name, the rest as usual
    DrawFrame(g);
    for (int y = 455; y < 480; ++y)
        for (int x = 395; x < 480; ++x) ASSERT_EQ(At(x, y), 0u);
}

TEST_F(HudTest, ChargeGaugeFillsEightPixelsPerFrameInsideItsOutline) {
    // The name starts at column 400, and a fill of 30 frames reaches column 410.
    g.Difficulty = 3;  // an empty name, out of the way of a gauge grown past its outline
    struct Case { int16_t charge, frames, tick; uint32_t fill; int right; };
    // The fill ends at column 170 + 8 * charge: 5 gives 210, 24 gives 362 and 30 gives 410. A
    // charge below ChargeFrames has colour 12; a full one alternates, 15 on odd ticks and 11 on
    // even ones.
    for (Case c : {Case{5, 24, 1, PaletteColour(12), 210}, {24, 24, 1, PaletteColour(15), 362},
                   {24, 24, 2, PaletteColour(11), 362}, {30, 30, 3, PaletteColour(15), 410},
                   {28, 30, 3, PaletteColour(12), 394}}) {
        g.ChargeCount = c.charge, g.ChargeFrames = c.frames, g.FrameTick = c.tick;
        DrawFrame(g);
        const std::string what = std::to_string(c.charge) + "/" + std::to_string(c.frames);
        EXPECT_EQ(At(171, 470), c.fill) << what;
        // At 24 the end of the fill falls on the outline's right edge, column 362, and the outline
        // wins. That edge stays at 362 when ChargeFrames is 30.
        EXPECT_EQ(At(c.right, 470), c.right == 362 ? PaletteColour(15) : c.fill) << what;
        EXPECT_EQ(At(c.right + 1, 470), 0u) << what;
        EXPECT_EQ(At(170, 470), PaletteColour(15)) << what;  // the outline lies over the fill
        EXPECT_EQ(At(250, 465), PaletteColour(15)) << what;
        EXPECT_EQ(At(250, 475), PaletteColour(15)) << what;
        EXPECT_EQ(At(362, 470), PaletteColour(15)) << what;
        EXPECT_EQ(At(250, 464), 0u) << what;
        EXPECT_EQ(At(250, 476), 0u) << what;
    }
    g.ChargeCount = 0;
    DrawFrame(g);
    EXPECT_EQ(At(171, 470), 0u);  // no width: only the outline's left edge
    EXPECT_EQ(At(170, 470), PaletteColour(15));
}

TEST_F(HudTest, StageCaptionShowsDuringItsWindowOfTheIntro) {
    g.Stage = 7;  // the caption is not limited to 5
    const Image caption = TextWithShadow("STAGE  7", 50, 8, 123, 203, 15, 120, 200);
    struct Case { int16_t frame; bool shown; };
    // Both limits are outside the window: -150 and -50 show nothing, -149 and -51 are the first
    // and last frames with the caption.
    for (Case c : {Case{-200, false}, {-150, false}, {-149, true}, {-100, true}, {-51, true}, {-50, false}, {0, false}}) {
        g.StageFrame = c.frame;
        DrawFrame(g);
        if (c.shown) {
            ExpectRegion(caption, 100, 190, 480, 270, "frame " + std::to_string(c.frame));
        } else {
            for (int y = 190; y < 270; ++y)
                for (int x = 100; x < 480; ++x) ASSERT_EQ(At(x, y), 0u) << "frame " << c.frame;
        }
    }
}

TEST_F(HudTest, GameOverShowsWithoutShadowWhileTheGameIsOver) {
    g.PlayerState = state::GameOver;
    DrawFrame(g);
    Image want(SurfaceSize, SurfaceSize);
    // A single draw in colour 15, unlike the stage caption, so an added shadow would break the
    // match.
    DrawText(g, want, "GAME OVER", 50, 15, 100, 200, 1);
    ExpectRegion(want, 80, 190, 480, 270, "GAME OVER");
    g.PlayerState = state::Destroyed;
    DrawFrame(g);
    for (int y = 190; y < 270; ++y)
        for (int x = 80; x < 480; ++x) ASSERT_EQ(At(x, y), 0u);
}

TEST_F(HudTest, ModesWithoutTextsDrawOnlyThePlayField) {
    // With stars and ship off the surface, text or gauge is the only thing that could light a
    // pixel here.
    for (int16_t m : {mode::Opening, int16_t(7), int16_t(-1)}) {
        g.GameMode = m;
        DrawFrame(g);
        EXPECT_TRUE(AllBlack()) << "mode " << m;
    }
}

}  // namespace
}  // namespace nova

namespace nova {
namespace {

// Not a check: writes a crowded play frame drawn with the built-in sheets to a PNG for a look
// (NOVA_FRAME_PNG, default /tmp/novaray-frame.png). Run with --gtest_also_run_disabled_tests.
TEST_F(GameTest, DISABLED_WriteBusyPlayFrame) {
    g.Sheets = LoadSpriteSheets();
    // A fixed seed gives the same star field on each run, so two pictures can be compared.
    g.Random.Seed(7);
    InitStarField(g);
    for (int i = 0; i < 30; ++i) StepStarField(g);  // some stars have wrapped
    // Set here because this test runs on GameTest directly and gets nothing from
    // FrameDrawerTest::SetUp.
    g.DifficultyNames = {"NORMAL", "HARD", "EXPERT", ""};
    // -100 is inside the caption's window, so the large stage text is in the picture too.
    g.GameMode = mode::Play, g.Difficulty = 1, g.Stage = 2, g.StageFrame = -100;
    // The even tick makes the enemy with a flash of 1 appear white.
    g.Score = 12340, g.Lives = 3, g.ScrollOn = Bool16True, g.FrameTick = 2;
    g.PlayerX = 234, g.PlayerY = 420, g.PlayerTilt = 1, g.Invincible = 0;
    // 20 of 24 frames: enough for the glow, with the gauge still short of full.
    g.ChargeFrames = 24, g.ChargeCount = 20, g.WaveSize = 10;
    struct Look { int16_t sprite, size; double x, y; int16_t anim, flash; };
    const Look enemies[] = {{5, 64, 208, 40, 0, 0}, {3, 32, 120, 70, 0, 0}, {3, 32, 330, 70, 0, 1},
                            {2, 32, 60, 130, 0, 0}, {2, 32, 390, 130, 0, 0}, {1, 16, 150, 250, 0, 0},
                            {1, 16, 180, 300, 1, 0}, {7, 16, 300, 260, 2, 0}, {7, 16, 330, 320, 3, 0},
                            {1, 16, 30, 380, 2, 0}};
    for (int i = 0; i < 10; ++i) {
        EnemySlot& e = g.Enemies[static_cast<std::size_t>(i)];
        const Look& l = enemies[i];
        e.Type = 1, e.Active = 1, e.Sprite = l.sprite, e.Width = e.Height = l.size, e.X = l.x, e.Y = l.y;
        e.AnimFrame = l.anim, e.Param[ep::HitFlash] = l.flash;
    }
    for (int i = 0; i < 12; ++i) {
        EnemyShotSlot& s = g.EnemyShots[static_cast<std::size_t>(i)];
        // Shots 0, 3, 6 and 9 are wide bars, the rest small shots, on a diagonal from (40, 180) to
        // (436, 301).
        const bool bar = i % 3 == 0;
        s.Active = 1, s.Sprite = bar ? 6 : 2, s.Width = bar ? 64 : 5, s.Height = bar ? 20 : 16;
        s.X = 40.0 + 36 * i, s.Y = 180.0 + 11 * i;
    }
    for (int i = 0; i < 6; ++i) {
        ShotSlot& s = g.PlayerShots[static_cast<std::size_t>(i)];
        const bool charge = i == 0;
        s.Active = 1, s.Sprite = charge ? 5 : 1, s.Width = charge ? 64 : 16, s.Height = charge ? 32 : 20;
        // The charged shot sits at row 300; the other five form a column at x = 242 from row 345
        // up to 165.
        s.X = charge ? 218 : 242, s.Y = charge ? 300 : 390.0 - 45 * i;
    }
    struct Fx { int16_t sprite, w, h, frame; double x, y; };
    const Fx effects[] = {{3, 96, 96, 1, 20, 200}, {4, 96, 96, 2, 330, 180}, {9, 96, 96, 2, 190, 120},
                          {8, 96, 96, 1, 360, 330}, {11, 25, 15, 0, 110, 240}, {12, 50, 15, 0, 280, 240}};
    for (int i = 0; i < 6; ++i) {
        EffectSlot& f = g.Effects[static_cast<std::size_t>(i)];
        const Fx& e = effects[i];
        f.Active = 1, f.Sprite = e.sprite, f.Width = e.w, f.Height = e.h, f.Frame = e.frame, f.X = e.x, f.Y = e.y;
    }
    DrawFrame(g);
    // getenv returns null when the variable is not set, which selects the default path.
    const char* out = std::getenv("NOVA_FRAME_PNG");
    ASSERT_TRUE(SavePng(g.MSCREEN, out ? out : "/tmp/novaray-frame.png"));
}

}  // namespace
}  // namespace nova
