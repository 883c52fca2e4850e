#include <gtest/gtest.h>

#include <cstdint>

#include <string>

#include "platform/font.h"
#include "render/palette.h"
#include "render/text.h"
#include "support/game_fixture.h"

namespace nova {
namespace {

using testing::GameTest;

// Decodes UTF-8 text into its code points (the test texts are valid UTF-8).
std::u32string CodePoints(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += cp;
        i += static_cast<std::size_t>(n);
    }
    return out;
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive; right < 0 when empty
    bool Empty() const { return right < 0; }
};

// The box around every pixel that differs from `background`.
Box PaintedBox(const Image& img, uint32_t background) {
    Box b;
    for (int y = 0; y < img.Height; ++y)
        for (int x = 0; x < img.Width; ++x)
            if (img.At(x, y) != background) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

TEST_F(GameTest, FontHasEveryCharacterTheGameShows) {
    FontRasterizer& font = platform.Font();
    ASSERT_TRUE(font.Available()) << "no Japanese-capable font found through fontconfig";
    const std::string texts[] = {
        "ＡＢＣＤＥＦＧＨＩＪＫＬＭ", "ＮＯＰＱＲＳＴＵＶＷＸＹＺ", "０１２３４５６７８９　　　",
        "！＄％＆￥・＿＠：；＼／＾", "（）♪□＊＋－．　　←→終",
        "難易度", "チャ－ジショット", "広範囲", "拡散", "ウェイト", "溜め数値", "全画面", "リセット", "終了", "～",
        "NORMAL HARD EXPERT STAGE SCORE LEFT SHOT GAME OVER 0123456789 -",
    };
    for (const std::string& t : texts)
        for (char32_t cp : CodePoints(t)) EXPECT_TRUE(font.HasGlyph(cp)) << "U+" << std::hex << unsigned(cp);
}

TEST_F(GameTest, TextPaintsPureColourFromItsTopLeftCorner) {
    Image img(200, 60);
    DrawText(g, img, "STAGE 1", 20, 12, 30, 10, 0);
    Box b = PaintedBox(img, 0);
    ASSERT_FALSE(b.Empty());
    EXPECT_GE(b.left, 30);
    EXPECT_LE(b.left, 33);  // the first character starts at x
    EXPECT_GE(b.top, 10);
    EXPECT_LE(b.top, 16);   // capitals sit a little below the top of the cell
    EXPECT_LE(b.bottom, 10 + 24);
    int full = 0;
    for (uint32_t p : img.Pixels) {
        ASSERT_EQ(p & 0x00FFFFu, 0u) << std::hex << p;  // only red, blended over black
        full += p == 0xFF0000u;
    }
    EXPECT_GT(full, 60);  // bold 20-pixel strokes are solid in the middle
}

TEST_F(GameTest, SizesAndStylesAreRenderedApart) {
    FontRasterizer& font = platform.Font();
    auto shape = [&](int size, bool italic) {
        const TextCoverage& c = font.Render("SCORE", size, italic);
        return std::tuple(c.Width, c.Height, c.Alpha);
    };
    auto upright20 = shape(20, false), italic20 = shape(20, true), upright30 = shape(30, false);
    EXPECT_NE(upright20, italic20);
    EXPECT_NE(upright20, upright30);
    EXPECT_GT(std::get<1>(upright30), std::get<1>(upright20));
    EXPECT_EQ(shape(20, false), upright20);  // asking again gives the same picture

    Image upright(200, 40), leaning(200, 40), other(200, 40);
    DrawText(g, upright, "SHOT", 20, 15, 5, 5, 0);
    DrawText(g, leaning, "SHOT", 20, 15, 5, 5, 1);
    DrawText(g, other, "SHOT", 20, 15, 5, 5, 2);  // only 1 means italic
    EXPECT_NE(upright.Pixels, leaning.Pixels);
    EXPECT_EQ(upright.Pixels, other.Pixels);
}

// A shadow drawn first stays visible along the right and lower edges of the text over it, and
// the background around the glyphs is left as it was.
TEST_F(GameTest, ShadowShowsBesideTheTextAndTheBackgroundStays) {
    const uint32_t ground = 0x203040, grey = PaletteColour(8), white = PaletteColour(15);
    Image img(300, 80, ground);
    DrawText(g, img, "SCORE 00300", 20, 8, 12, 12, 1);
    DrawText(g, img, "SCORE 00300", 20, 15, 10, 10, 1);
    Box b = PaintedBox(img, ground);
    ASSERT_FALSE(b.Empty());
    // The last row and column are the shadow's alone: grey, or grey blended into the ground.
    auto shadowOnly = [&](uint32_t p) {
        return p != ground && ((p >> 16) & 0xFF) <= 0x80 && ((p >> 8) & 0xFF) <= 0x80 && (p & 0xFF) <= 0x80;
    };
    int shadowOnBottomRow = 0, shadowOnRightColumn = 0, whites = 0, grounds = 0, greys = 0;
    for (int x = b.left; x <= b.right; ++x) shadowOnBottomRow += shadowOnly(img.At(x, b.bottom));
    for (int y = b.top; y <= b.bottom; ++y) shadowOnRightColumn += shadowOnly(img.At(b.right, y));
    for (int y = b.top; y <= b.bottom; ++y)
        for (int x = b.left; x <= b.right; ++x) {
            whites += img.At(x, y) == white;
            greys += img.At(x, y) == grey;
            grounds += img.At(x, y) == ground;
        }
    EXPECT_GT(shadowOnBottomRow, 0);
    EXPECT_GT(shadowOnRightColumn, 0);
    EXPECT_GT(greys, 50);
    EXPECT_GT(whites, 100);
    const int area = (b.right - b.left + 1) * (b.bottom - b.top + 1);
    EXPECT_GT(grounds, area / 10);  // between the letters the ground shows
}

// Text over an edge shows exactly the part of the same text that lies on the surface.
TEST_F(GameTest, TextClipsAtEveryEdge) {
    const std::string text = "GAME OVER";
    Image whole(700, 200);
    const int ox = 100, oy = 60;  // where the reference copy sits
    DrawText(g, whole, text, 50, 15, ox, oy, 1);
    struct Place { int x, y; };
    for (Place p : {Place{-40, -20}, {400, 440}, {-300, 200}, {200, -45}, {470, 100}, {479, 479},
                    {-100000, 5}, {5, 100000}, {-32768, -32768}}) {
        Image img(SurfaceSize, SurfaceSize);
        DrawText(g, img, text, 50, 15, p.x, p.y, 1);
        for (int y = 0; y < img.Height; ++y)
            for (int x = 0; x < img.Width; ++x) {
                int rx = x - p.x + ox, ry = y - p.y + oy;
                uint32_t want = rx >= 0 && ry >= 0 && rx < whole.Width && ry < whole.Height ? whole.At(rx, ry) : 0;
                ASSERT_EQ(img.At(x, y), want) << p.x << "," << p.y << " pixel " << x << "," << y;
            }
    }
}

TEST_F(GameTest, OddTextsAndSizesDrawNothingOrSomethingButNeverCrash) {
    Image img(100, 100);
    for (int size : {0, -5, 100000}) DrawText(g, img, "SHOT", size, 15, 10, 10, 1);
    DrawText(g, img, "", 20, 15, 10, 10, 1);
    for (uint32_t p : img.Pixels) ASSERT_EQ(p, 0u);
    DrawText(g, img, std::string("\xFF\xFE\x80 bad \xE3\x81", 10), 20, 15, 10, 10, 1);  // broken UTF-8
    DrawText(g, img, "AB", 20, 99, 10, 40, 1);  // colour out of the palette: still some colour
    SUCCEED();
}

TEST(NumberTextTest, SignedAndZeroPaddedForms) {
    struct Signed { double v; const char* text; };
    for (Signed c : {Signed{0, " 0"}, {3, " 3"}, {1500, " 1500"}, {-3, "-3"}, {5.0, " 5"}, {-120, "-120"}})
        EXPECT_EQ(SignedNumberText(c.v), c.text) << c.v;
    struct Padded { int v, digits; const char* text; };
    for (Padded c : {Padded{300, 5, "00300"}, {3, 2, "03"}, {30000, 5, "30000"}, {0, 5, "00000"}, {123, 2, "123"},
                     {-5, 5, "-0005"}, {-32768, 5, "-32768"}, {-7, 0, "-7"}, {42, -3, "42"},
                     {7, 25, "00000000000000000007"}, {INT32_MIN, 12, "-02147483648"}})
        EXPECT_EQ(ZeroPadded(c.v, c.digits), c.text) << c.v;
}

}  // namespace
}  // namespace nova
