// What the effect sheets must hold to read at 1x in play: fire that cools instead of vanishing and
// never turns to olive mud, cells that are never cut off at their border, an enemy missile with a
// dark outline of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/sheets.h"

namespace nova {
namespace {

constexpr uint32_t White = 0xFFFFFF;

struct Hsv {
    double Hue, Value;  // degrees, 0 to 1
};

Hsv HsvOf(uint32_t p) {
    const double r = (p >> 16 & 0xFF) / 255.0, g = (p >> 8 & 0xFF) / 255.0, b = (p & 0xFF) / 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), span = hi - lo;
    double hue = 0;
    if (span > 0) {
        if (hi == r) hue = 60 * std::fmod((g - b) / span + 6, 6.0);
        else if (hi == g) hue = 60 * ((b - r) / span + 2);
        else hue = 60 * ((r - g) / span + 4);
    }
    return {hue, hi};
}

struct Cells {
    const Image& Sheet;
    const Image& Mask;
    int CellWidth;
    int Count() const { return Sheet.Width / CellWidth; }
};

// Sheet pixels that light anything in a cell (the stamp XORs them in).
int LitPixels(const Cells& c, int cell) {
    int lit = 0;
    for (int y = 0; y < c.Sheet.Height; ++y)
        for (int x = cell * c.CellWidth; x < (cell + 1) * c.CellWidth; ++x) lit += c.Sheet.At(x, y) != 0;
    return lit;
}

// Pixels on the outermost rows and columns of a cell that the stamp changes anything at: a picture
// that reaches its cell's border is cut off square there.
std::vector<std::string> BorderPixels(const Cells& c, bool whiteGround) {
    std::vector<std::string> out;
    const int h = c.Sheet.Height;
    for (int cell = 0; cell < c.Count(); ++cell) {
        const int x0 = cell * c.CellWidth, x1 = x0 + c.CellWidth - 1;
        for (int y = 0; y < h; ++y)
            for (int x = x0; x <= x1; ++x) {
                if (y != 0 && y != h - 1 && x != x0 && x != x1) continue;
                const bool set = whiteGround ? c.Mask.At(x, y) != 0 : (c.Mask.At(x, y) != White || c.Sheet.At(x, y) != 0);
                if (set) out.push_back("cell " + std::to_string(cell) + " (" + std::to_string(x - x0) + ", " +
                                       std::to_string(y) + ")");
            }
    }
    return out;
}

class EffectSheets : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Loaded = LoadSpriteSheets(); }
    static void TearDownTestSuite() { Loaded.reset(); }
    static std::shared_ptr<const SpriteSheets> Loaded;
    static Cells Toku(int n, int cellWidth) { return {Loaded->TOKU[n], Loaded->TOKUM[n], cellWidth}; }
};
std::shared_ptr<const SpriteSheets> EffectSheets::Loaded;

struct FireCase {
    const char* Name;
    int Element;
};
constexpr FireCase FireSheets[] = {{"TOKU3", 3}, {"TOKU4", 4}, {"TOKU9", 9}};

// At a grey mask pixel the stamp keeps part of the background and adds a colour that uses only the
// bits the mask clears: a yellow or orange there is a halved one, which reads as olive or brown mud
// over the stars. The soft rim of fire is drawn in ember reds (hues below 30 degrees) instead.
TEST_F(EffectSheets, FireHasNoDimmedYellowAtItsSoftEdges) {
    for (const FireCase& f : FireSheets) {
        const Cells c = Toku(f.Element, 96);
        int soft = 0, muddy = 0;
        std::string first;
        for (int y = 0; y < c.Sheet.Height; ++y)
            for (int x = 0; x < c.Sheet.Width; ++x) {
                const uint32_t m = c.Mask.At(x, y), p = c.Sheet.At(x, y);
                if (m == 0 || m == White) continue;
                ++soft;
                const Hsv hsv = HsvOf(p);
                if (p != 0 && hsv.Value < 0.5 && hsv.Hue >= 30 && hsv.Hue <= 70) {
                    if (muddy++ == 0) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
                }
            }
        EXPECT_GT(soft, 100) << f.Name << ": fire has soft edges";
        EXPECT_EQ(muddy, 0) << f.Name << ": " << muddy << " soft-edge pixels of a dimmed yellow, the first at " << first;
    }
}

// The last cell is what the fire cools to: a scatter of embers, not a vanishing.
TEST_F(EffectSheets, FireCoolsToEmbersInsteadOfVanishing) {
    for (const FireCase& f : FireSheets) {
        const Cells c = Toku(f.Element, 96);
        const int last = LitPixels(c, c.Count() - 1), before = LitPixels(c, c.Count() - 2);
        EXPECT_GE(last * 5, before) << f.Name << ": " << last << " lit pixels in the last cell after " << before;
        EXPECT_GE(last, 200) << f.Name << ": hundreds of embers";
        // and the embers are dull reds and ember oranges, not yellow
        int yellow = 0;
        for (int y = 0; y < c.Sheet.Height; ++y)
            for (int x = (c.Count() - 1) * 96; x < c.Count() * 96; ++x) {
                const uint32_t p = c.Sheet.At(x, y);
                yellow += p != 0 && HsvOf(p).Hue >= 40;
            }
        EXPECT_LT(yellow * 10, last) << f.Name << ": " << yellow << " yellow pixels among the embers";
    }
}

// A white heart only at the centre of the hottest cell: most of a fireball is coloured fire.
TEST_F(EffectSheets, FireIsWhiteOnlyAtItsHeart) {
    for (const FireCase& f : FireSheets) {
        const Cells c = Toku(f.Element, 96);
        for (int cell = 0; cell < c.Count(); ++cell) {
            int whitish = 0;
            for (int y = 0; y < c.Sheet.Height; ++y)
                for (int x = cell * 96; x < (cell + 1) * 96; ++x) {
                    const uint32_t p = c.Sheet.At(x, y);
                    whitish += (p >> 16 & 0xFF) >= 0xF0 && (p >> 8 & 0xFF) >= 0xF0 && (p & 0xFF) >= 0xC0;
                }
            EXPECT_LT(whitish * 20, LitPixels(c, cell)) << f.Name << " cell " << cell << ": " << whitish << " white pixels";
        }
    }
}

TEST_F(EffectSheets, NoEffectCellReachesItsBorder) {
    struct Case {
        const char* Name;
        int Element, CellWidth;
    };
    for (Case k : {Case{"TOKU3", 3, 96}, {"TOKU4", 4, 96}, {"TOKU7", 7, 32}, {"TOKU8", 8, 96}, {"TOKU9", 9, 96}}) {
        const std::vector<std::string> border = BorderPixels(Toku(k.Element, k.CellWidth), false);
        EXPECT_TRUE(border.empty()) << k.Name << ": " << border.size() << " pixels on a cell border, the first at "
                                    << (border.empty() ? "" : border.front());
    }
}

// The ship's death is hard-edged pixel art like every other sprite: no grey (see-through) mask
// pixels that would only dim the stars.
TEST_F(EffectSheets, TheShipsDeathRingIsHardEdged) {
    const Cells c = Toku(8, 96);
    for (int y = 0; y < c.Mask.Height; ++y)
        for (int x = 0; x < c.Mask.Width; ++x) {
            const uint32_t m = c.Mask.At(x, y);
            ASSERT_TRUE(m == 0 || m == White) << "(" << x << ", " << y << ") mask " << std::hex << m;
            ASSERT_EQ(m == 0, c.Sheet.At(x, y) != 0) << "(" << x << ", " << y << "): an opaque pixel is lit";
        }
}

// Every pixel of the missile's shape that meets the ground (or the cell's edge) is dark: the missile
// has its outline, as every craft has, and never merges with the ship's light greys.
TEST_F(EffectSheets, TheEnemyMissileHasADarkOutline) {
    const Image& sheet = Loaded->TOKU[2];
    const Image& mask = Loaded->TOKUM[2];
    ASSERT_EQ(sheet.Width, 5);
    ASSERT_EQ(sheet.Height, 16);
    const auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < mask.Width && y < mask.Height && mask.At(x, y) != 0;
    };
    int edges = 0, warm = 0;
    for (int y = 0; y < sheet.Height; ++y)
        for (int x = 0; x < sheet.Width; ++x) {
            if (!inside(x, y)) continue;
            const uint32_t p = sheet.At(x, y);
            const Hsv hsv = HsvOf(p);
            if (hsv.Value > 0.5 && hsv.Hue < 60 && ((p >> 16 & 0xFF) > (p & 0xFF) + 0x60)) {
                ++warm;
                EXPECT_GE(y, sheet.Height / 2) << "the warhead leads: it falls nose down";
            }
            if (inside(x - 1, y) && inside(x + 1, y) && inside(x, y - 1) && inside(x, y + 1)) continue;
            ++edges;
            EXPECT_LT(hsv.Value, 0.2) << "edge pixel (" << x << ", " << y << ") is " << std::hex << p;
        }
    EXPECT_GT(edges, 20);
    EXPECT_GE(warm, 3) << "a warm warhead";
}

}  // namespace
}  // namespace nova
