#include "render/hud.h"

#include <array>
#include <iterator>
#include <string>

#include "game/game.h"
#include "render/palette.h"
#include "render/stamps.h"
#include "render/text.h"

namespace nova {

namespace {

constexpr int HudItalic = 1;  // every text of the frame drawer leans

enum class HudText { Difficulty, Stage, Score, Lives, Shot };

struct HudRow {
    HudText Text;
    int Size, Colour, X, Y;  // pixels, palette index, top-left corner
};

// Drawn in this order; each shadow comes just before its text.
constexpr HudRow HudRows[] = {
    {HudText::Difficulty, 15, 4, 402, 462},
    {HudText::Difficulty, 15, 12, 400, 460},
    {HudText::Stage, 20, 8, 12, 2},
    {HudText::Score, 20, 8, 172, 2},
    {HudText::Lives, 20, 8, 372, 2},
    {HudText::Stage, 20, 15, 10, 0},
    {HudText::Score, 20, 15, 170, 0},
    {HudText::Lives, 20, 15, 370, 0},
    {HudText::Shot, 20, 8, 107, 462},
    {HudText::Shot, 20, 15, 105, 460},
};

// The HUD counts stage 6 (the lead-in to the ending) as 5.
constexpr int16_t LastShownStage = 5;

std::string HudTextOf(const Game& g, HudText t) {
    switch (t) {
        case HudText::Difficulty:
            return g.Difficulty >= 0 && g.Difficulty < static_cast<int>(g.DifficultyNames.size())
                       ? g.DifficultyNames[static_cast<std::size_t>(g.Difficulty)]
                       : std::string();
        case HudText::Stage:
            return "STAGE " + SignedNumberText(g.Stage <= LastShownStage ? g.Stage : LastShownStage);
        case HudText::Score: return "SCORE " + ZeroPadded(g.Score, 5);
        case HudText::Lives: return "LEFT " + ZeroPadded(g.Lives, 2);
        case HudText::Shot: return "SHOT";
    }
    return {};
}

// The gauge: 8 pixels per frame of charge, inside an outline sized for 24 frames.
constexpr int GaugeLeft = 170, GaugeTop = 465, GaugeBottom = 475, GaugeOutlineRight = 362;
constexpr int GaugePixelsPerFrame = 8;

void DrawChargeGauge(Game& g) {
    int gaugeColour = 0;
    if (g.ChargeCount < g.ChargeFrames)
        gaugeColour = 12;
    else if (g.ChargeCount == g.ChargeFrames)
        gaugeColour = (g.FrameTick % 2 != 0) ? 15 : 11;  // the full gauge blinks
    FillBox(g.DISPLAY, GaugeLeft, GaugeTop, GaugeLeft + GaugePixelsPerFrame * g.ChargeCount, GaugeBottom,
            PaletteColour(gaugeColour));
    OutlineBox(g.DISPLAY, GaugeLeft, GaugeTop, GaugeOutlineRight, GaugeBottom, PaletteColour(15));
}

// The big caption shows during frames -149 .. -51 of a stage's intro.
constexpr int16_t CaptionAfter = -150, CaptionBefore = -50;

}  // namespace

void DrawPlayHud(Game& g) {
    // One group: from frame to frame the HUD mostly stays as it was, and is then left standing;
    // so do the stage's caption and GAME OVER while they show. They lie nowhere near the
    // gauge, so drawing them before it changes no pixel.
    constexpr std::size_t Rows = std::size(HudRows);
    std::array<std::string, Rows + 1> texts;
    std::array<TextDraw, Rows + 3> draws;
    std::size_t n = 0;
    for (std::size_t i = 0; i < Rows; ++i) {
        const HudRow& row = HudRows[i];
        texts[i] = HudTextOf(g, row.Text);
        draws[n++] = TextDraw{texts[i], row.Size, row.Colour, row.X, row.Y, HudItalic};
    }
    if (g.StageFrame > CaptionAfter && g.StageFrame < CaptionBefore) {
        texts[Rows] = "STAGE " + SignedNumberText(g.Stage);
        draws[n++] = TextDraw{texts[Rows], 50, 8, 123, 203, HudItalic};
        draws[n++] = TextDraw{texts[Rows], 50, 15, 120, 200, HudItalic};
    }
    if (g.PlayerState == state::GameOver) draws[n++] = TextDraw{"GAME OVER", 50, 15, 100, 200, HudItalic};
    DrawTextGroup(g, g.DISPLAY, std::span<const TextDraw>(draws.data(), n));
    DrawChargeGauge(g);
}

}  // namespace nova
