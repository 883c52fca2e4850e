// The name entry: a blocking loop of its own passes, seven slots filled from a grid of
// full-width characters. The still part of the screen is drawn once on DISPLAY; each pass
// copies it to MSCREEN and draws the slots and the grid cursor over it.
#include <array>
#include <string_view>

#include "frontend/data_files.h"
#include "frontend/frontend.h"
#include "frontend/shift_jis.h"
#include "game/game.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "render/frame_drawer.h"
#include "render/palette.h"
#include "render/stamps.h"
#include "render/star_field.h"
#include "render/text.h"
#include "shell/shell.h"

namespace nova {

namespace {

constexpr int16_t PhaseEntering = 1, PhaseFinished = 3;  // in MenuCursor (0 while it is set up)
constexpr int GridColumns = 13, GridRows = 5, LastSlot = 6;
constexpr const char* BlankChar = "\u3000";
constexpr std::array<const char*, 3> HeadingLabels = {"NORMAL", "   HARD", "EXPERT"};

bool Pressed(const Game& g, int button) { return g.KeyNow[button] == 1 && g.KeyPrev[button] == 0; }

int Column(const Game& g) { return static_cast<int>(g.PlayerX); }  // 1..13
int Row(const Game& g) { return static_cast<int>(g.PlayerY); }     // 0..4
// NameSlot lives in ChargeCount; a reset from the menu during the entry sets it to 0.
int Slot(const Game& g) { return g.ChargeCount < 0 ? 0 : g.ChargeCount > LastSlot ? LastSlot : g.ChargeCount; }

// Code point `index` (from 0) of a UTF-8 string, as its own UTF-8 text; "" past the end.
std::string_view Utf8CharAt(std::string_view s, int index) {
    std::size_t pos = 0;
    for (int n = 0; pos < s.size(); ++n) {
        std::size_t len = 1;
        while (pos + len < s.size() && (static_cast<unsigned char>(s[pos + len]) & 0xC0) == 0x80) ++len;
        if (n == index) return s.substr(pos, len);
        pos += len;
    }
    return {};
}

void DrawShadowed(Game& g, std::string_view text, int size, int shadow, int sx, int sy, int colour,
                  int x, int y) {
    DrawText(g, g.DISPLAY, text, size, shadow, sx, sy, 1);
    DrawText(g, g.DISPLAY, text, size, colour, x, y, 1);
}

}  // namespace

void DrawNameEntryBackground(Game& g, int16_t difficulty, int16_t place) {
    ClearImage(g.DISPLAY);
    StepStarField(g);  // once: the stars stand still behind the entry
    const int d = difficulty >= 0 && difficulty <= 2 ? difficulty : 0;
    const std::string heading = std::string(HeadingLabels[static_cast<std::size_t>(d)]) + " RANKING";
    DrawShadowed(g, heading, 40, 8, 55, 35, 15, 50, 30);
    DrawShadowed(g, SignedNumberText(place + 1), 80, 4, 185, 95, 12, 180, 90);
    DrawShadowed(g, "ENTER YOUR NAME", 30, 3, 93, 193, 11, 90, 190);
    for (int r = 0; r < GridRows; ++r) {
        for (int c = 1; c <= GridColumns; ++c)
            DrawText(g, g.DISPLAY, Utf8CharAt(g.NameGrid[r], c - 1), 20, 15, 30 * c + 15, 25 * r + 340, 0);
    }
}

void DrawNameSlots(Game& g) {
    for (int i = 0; i <= LastSlot; ++i) DrawText(g, g.MSCREEN, g.NameChars[i], 30, 15, 35 * i + 120, 250, 0);
    for (int i = 0; i <= LastSlot; ++i) FillBox(g.MSCREEN, 35 * i + 120, 285, 35 * i + 145, 287, PaletteColour(11));
    const int s = Slot(g);
    FillBox(g.MSCREEN, 35 * s + 120, 285, 35 * s + 145, 287, PaletteColour(12));
}

std::string EnteredName(const Game& g) {
    std::string name;
    for (int i = 0; i <= LastSlot; ++i) name += g.NameChars[i];
    return name;
}

namespace {

void SetUp(Game& g, int16_t difficulty, int16_t place) {
    DrawNameEntryBackground(g, difficulty, place);
    g.PlayerX = 1;  // the cursor starts on "Ａ"
    g.PlayerY = 0;
    g.MenuCursor = PhaseEntering;
    g.NameChars.fill(BlankChar);
    g.ChargeCount = 0;  // NameSlot
}

void MoveCursor(Game& g) {
    struct Move {
        int button, dColumn, dRow;
    };
    static constexpr std::array<Move, 4> Moves = {{
        {btn::Up, 0, -1}, {btn::Down, 0, 1}, {btn::Left, -1, 0}, {btn::Right, 1, 0}}};
    for (const Move& m : Moves) {
        if (!Pressed(g, m.button)) continue;
        g.PlayerX += m.dColumn;
        g.PlayerY += m.dRow;
        PlaySound(g, 9);  // heard even when the edge holds the cursor back
        g.KeyPrev[m.button] = 1;
    }
    if (g.PlayerX < 1) g.PlayerX = 1;
    if (g.PlayerX > GridColumns) g.PlayerX = GridColumns;
    if (g.PlayerY < 0) g.PlayerY = 0;
    if (g.PlayerY > GridRows - 1) g.PlayerY = GridRows - 1;
}

void NextSlot(Game& g, int step) {
    int s = Slot(g) + step;
    if (s < 0) s = 0;
    if (s > LastSlot) s = LastSlot;
    g.ChargeCount = static_cast<int16_t>(s);
}

void ChooseCell(Game& g) {
    const std::string_view cell = Utf8CharAt(g.NameGrid[Row(g)], Column(g) - 1);
    if (cell == "→") {
        NextSlot(g, 1);
    } else if (cell == "←") {
        NextSlot(g, -1);
    } else if (cell == "終") {
        g.MenuCursor = PhaseFinished;
    } else {
        g.NameChars[Slot(g)] = std::string(cell);  // at slot 6 it overwrites the last one
        NextSlot(g, 1);
    }
}

void Enter(Game& g) {
    PollInput(g);
    MoveCursor(g);
    // The picture shows the name as it was before this pass's choice.
    ClearImage(g.MSCREEN);
    PlainCopy(g.MSCREEN, 0, 0, SurfaceSize, SurfaceSize, g.DISPLAY, 0, 0);
    DrawNameSlots(g);
    const int c = Column(g), r = Row(g);
    OutlineBox(g.MSCREEN, 30 * c + 13, 25 * r + 340, 30 * c + 35, 25 * r + 362, PaletteColour(12));
    ShowScreen(g);
    if (Pressed(g, btn::Shot)) {
        g.KeyPrev[btn::Shot] = 1;
        PlaySound(g, 10);
        ChooseCell(g);
    }
    for (int b : {btn::Up, btn::Down, btn::Left, btn::Right, btn::Shot}) g.KeyPrev[b] = g.KeyNow[b];
}

void StoreName(Game& g, int16_t difficulty, int16_t place) {
    g.RankName[difficulty * 5 + place] = Utf8ToCp932(EnteredName(g));
}

}  // namespace

void RunNameEntry(Game& g, int16_t difficulty, int16_t place) {
    if (difficulty < 0 || difficulty > 2 || place < 0 || place > 4) return;
    // Leaving the program in the middle of the entry (Esc, the menu's QUIT, closing the
    // window) keeps the score just earned: the name as far as it was entered is stored and
    // score.dat written before the quit goes on.
    bool stored = false;
    auto keepEntry = [&] {
        if (stored) return;
        stored = true;
        StoreName(g, difficulty, place);
        SaveDataFile(g, datafile::Score);
    };
    try {
        for (;;) {
            g.FrameStart = g.platform.Clock();
            if (g.MenuCursor == PhaseFinished) {
                g.KeyPrev[btn::Shot] = 1;
                StoreName(g, difficulty, place);
                g.MenuCursor = 0;
                g.ChargeCount = 0;
                BusyWait(g, 100);
                return;
            }
            if (g.MenuCursor == PhaseEntering)
                Enter(g);
            else
                SetUp(g, difficulty, place);

            if (g.FunctionCommand() == cmd::Quit) {
                g.FunctionCommand() = cmd::None;
                keepEntry();
                QuitGame(g);
            }
            g.platform.ProcessMessages();
            g.FrameEnd = g.platform.Clock();
            g.FrameElapsed = static_cast<int32_t>(g.FrameEnd - g.FrameStart);
            if (g.FrameElapsed < g.FrameWait) BusyWait(g, g.FrameWait - g.FrameElapsed);
        }
    } catch (const GameQuit&) {
        keepEntry();
        throw;
    }
}

}  // namespace nova
