#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>
#include <functional>

#include "platform/png_decode.h"
#include "render/palette.h"
#include "render/sheets.h"
#include "render/stamps.h"

namespace nova {
namespace {

// A picture whose every pixel differs, with bits spread over all three channels.
Image Pattern(int w, int h, uint32_t seed) {
    Image img(w, h);
    uint32_t v = seed;
    for (auto& p : img.Pixels) {
        v = v * 1664525u + 1013904223u;
        p = (v >> 8) & 0xFFFFFFu;
    }
    return img;
}

// What a stamp does to one destination pixel, given the mask and sheet pixels under it.
using PixelRule = std::function<uint32_t(uint32_t dst, uint32_t mask, uint32_t sheet)>;

// The stamp worked out pixel by pixel, testing every read against the picture bounds.
Image ReferenceStamp(Image dst, int x, int y, int w, int h, const Image& sheet, const Image& mask, int sx,
                     int sy, const PixelRule& rule) {
    // Only the columns and rows that can land on the surface are visited (far off rectangles).
    const long long c0 = std::max(0LL, -1LL * x), c1 = std::min<long long>(w, 1LL * dst.Width - x);
    const long long r0 = std::max(0LL, -1LL * y), r1 = std::min<long long>(h, 1LL * dst.Height - y);
    for (long long r = r0; r < r1; ++r)
        for (long long c = c0; c < c1; ++c) {
            long long dx = x + c, dy = y + r, px = sx + c, py = sy + r;
            if (dx < 0 || dy < 0 || dx >= dst.Width || dy >= dst.Height) continue;
            if (px < 0 || py < 0 || px >= sheet.Width || py >= sheet.Height) continue;
            auto at = [](const Image& img, long long ax, long long ay) { return img.At(int(ax), int(ay)); };
            dst.At(int(dx), int(dy)) = rule(at(dst, dx, dy), at(mask, px, py), at(sheet, px, py));
        }
    return dst;
}

struct StampKind {
    const char* Name;
    std::function<void(Image&, int, int, int, int, const Image&, const Image&, int, int)> Stamp;
    PixelRule Rule;
};

const StampKind StampKinds[] = {
    {"WhiteGround", [](Image& d, int x, int y, int w, int h, const Image& s, const Image& m, int sx,
                       int sy) { StampWhiteGround(d, x, y, w, h, s, m, sx, sy); },
     [](uint32_t d, uint32_t m, uint32_t s) { return (d | m) & s; }},
    {"BlackGround", [](Image& d, int x, int y, int w, int h, const Image& s, const Image& m, int sx,
                       int sy) { StampBlackGround(d, x, y, w, h, s, m, sx, sy); },
     [](uint32_t d, uint32_t m, uint32_t s) { return (d & m) ^ s; }},
    {"Silhouette", [](Image& d, int x, int y, int w, int h, const Image&, const Image& m, int sx,
                      int sy) { StampSilhouette(d, x, y, w, h, m, sx, sy); },
     [](uint32_t d, uint32_t m, uint32_t) { return d | m; }},
    {"PlainCopy", [](Image& d, int x, int y, int w, int h, const Image& s, const Image&, int sx,
                     int sy) { PlainCopy(d, x, y, w, h, s, sx, sy); },
     [](uint32_t, uint32_t, uint32_t s) { return s; }},
};

// Every stamp, at every kind of placement, matches the pixel-by-pixel rule and changes nothing
// outside the surface or outside its rectangle.
TEST(StampTest, EveryStampMatchesItsPixelRuleWhereverItLands) {
    const Image sheet = Pattern(40, 24, 1), mask = Pattern(40, 24, 2), base = Pattern(64, 48, 3);
    struct Placement { int x, y, w, h, sx, sy; };
    const Placement placements[] = {
        {10, 7, 13, 9, 5, 3},      // inside, odd widths (the four-pixel steps and the rest)
        {0, 0, 40, 24, 0, 0},      // the whole sheet at the corner
        {-5, -3, 16, 10, 8, 4},    // negative position: the source moves with the clip
        {55, 40, 16, 16, 0, 0},    // over the right and lower edges
        {-30, 10, 16, 8, 0, 0},    // wholly to the left
        {10, 60, 16, 8, 0, 0},     // wholly below
        {20, 20, 30, 20, 30, 10},  // the source runs past the sheet's right and lower edges
        {20, 20, 12, 12, -4, -6},  // the source starts before the sheet
        {3, 3, 0, 5, 0, 0},        // no width
        {3, 3, 5, -2, 0, 0},       // negative height
        {-1000000000, 5, 2000000000, 8, 0, 0},  // far off positions do not overflow
    };
    for (const StampKind& kind : StampKinds)
        for (const Placement& p : placements) {
            Image got = base;
            kind.Stamp(got, p.x, p.y, p.w, p.h, sheet, mask, p.sx, p.sy);
            Image want = ReferenceStamp(base, p.x, p.y, p.w, p.h, sheet, mask, p.sx, p.sy, kind.Rule);
            ASSERT_EQ(got.Pixels, want.Pixels)
                << kind.Name << " at (" << p.x << "," << p.y << ") " << p.w << "x" << p.h << " from (" << p.sx
                << "," << p.sy << ")";
        }
}

// A sheet pair whose ground (where the stamp changes nothing) comes in stretches of several
// lengths, between pixels of every value, with a few single ground pixels in between.
void GroundedPair(bool whiteGround, Image& sheet, Image& mask) {
    sheet = Pattern(70, 20, 11);
    mask = Pattern(70, 20, 12);
    uint32_t v = 99;
    for (int y = 0; y < sheet.Height; ++y)
        for (int x = 0; x < sheet.Width; ++x) {
            v = v * 1664525u + 1013904223u;
            bool ground = ((x / (3 + y % 7)) % 2 == 0) || (v >> 28) == 0;
            if (ground) {
                sheet.At(x, y) = whiteGround ? 0xFFFFFFu : 0u;
                mask.At(x, y) = whiteGround ? 0u : 0xFFFFFFu;
            }
        }
}

// Skipping the ground by the sheet's shape gives exactly what the whole rectangle gives.
TEST(StampTest, StampsThatSkipTheGroundGiveTheSameResult) {
    const Image base = Pattern(64, 48, 13);
    struct Placement { int x, y, w, h, sx, sy; };
    const Placement placements[] = {{3, 4, 70, 20, 0, 0}, {-9, -5, 30, 15, 17, 2}, {40, 30, 35, 20, 35, 0},
                                    {10, 10, 13, 9, 29, 6}, {5, 5, 40, 12, 50, 12}, {0, 0, 20, 20, -6, -3}};
    for (bool white : {true, false}) {
        Image sheet, mask;
        GroundedPair(white, sheet, mask);
        const SheetShape shape = white ? FindWhiteGroundShape(sheet, mask) : FindBlackGroundShape(sheet, mask);
        ASSERT_TRUE(shape.Fits(sheet));
        ASSERT_LT(shape.Spans.size(), 20u * 20u);  // the ground is really skipped
        for (const Placement& p : placements) {
            Image whole = base, skipping = base;
            if (white) {
                StampWhiteGround(whole, p.x, p.y, p.w, p.h, sheet, mask, p.sx, p.sy);
                StampWhiteGround(skipping, p.x, p.y, p.w, p.h, sheet, mask, p.sx, p.sy, shape);
                ASSERT_EQ(whole.Pixels, skipping.Pixels) << "white ground at " << p.x << "," << p.y;
                StampSilhouette(whole, p.x, p.y, p.w, p.h, mask, p.sx, p.sy);
                StampSilhouette(skipping, p.x, p.y, p.w, p.h, mask, p.sx, p.sy, shape);
                ASSERT_EQ(whole.Pixels, skipping.Pixels) << "silhouette at " << p.x << "," << p.y;
            } else {
                StampBlackGround(whole, p.x, p.y, p.w, p.h, sheet, mask, p.sx, p.sy);
                StampBlackGround(skipping, p.x, p.y, p.w, p.h, sheet, mask, p.sx, p.sy, shape);
                ASSERT_EQ(whole.Pixels, skipping.Pixels) << "black ground at " << p.x << "," << p.y;
            }
        }
    }
    // A shape made for a sheet of another size is not used.
    Image sheet, mask;
    GroundedPair(true, sheet, mask);
    const SheetShape empty = FindWhiteGroundShape(Image(3, 3, 0xFFFFFF), Image(3, 3));
    Image whole = base, other = base;
    StampWhiteGround(whole, 0, 0, 64, 20, sheet, mask, 0, 0);
    StampWhiteGround(other, 0, 0, 64, 20, sheet, mask, 0, 0, empty);
    EXPECT_EQ(whole.Pixels, other.Pixels);
}

// A sheet's one shape stands in for its pictures in every stamp, whichever ground the shape was
// found on: a stamp of the other kind gives the columns between the spans what that ground
// gives them. Also on a sheet whose ground is wholly the other kind (nothing skipped).
TEST(StampTest, ASheetsShapeAloneStampsAsItsPicturesOnEitherGround) {
    const Image base = Pattern(64, 48, 14);
    struct Placement { int x, y, w, h, sx, sy; };
    const Placement placements[] = {{3, 4, 70, 20, 0, 0}, {-9, -5, 30, 15, 17, 2}, {40, 30, 35, 20, 35, 0},
                                    {10, 10, 13, 9, 29, 6}, {0, 0, 20, 20, -6, -3}, {5, 5, 0, 4, 0, 0}};
    for (bool whiteGround : {true, false}) {
        Image sheet, mask;
        GroundedPair(whiteGround, sheet, mask);
        struct Found { const char* Name; SheetShape Shape; };
        const Found shapes[] = {{"white-ground shape", FindWhiteGroundShape(sheet, mask)},
                                {"black-ground shape", FindBlackGroundShape(sheet, mask)},
                                {"the sheet's shape", FindSheetShape(sheet, mask)}};
        for (const Found& f : shapes) {
            if (f.Shape.Empty()) continue;  // the other ground's shape skips too little to be kept
            for (const Placement& p : placements) {
                const std::string where = std::string(whiteGround ? "white" : "black") + "-ground sheet, " + f.Name +
                                          ", at " + std::to_string(p.x) + "," + std::to_string(p.y);
                Image whole = base, alone = base;
                StampWhiteGround(whole, p.x, p.y, p.w, p.h, sheet, mask, p.sx, p.sy);
                StampWhiteGround(alone, p.x, p.y, p.w, p.h, f.Shape, p.sx, p.sy);
                ASSERT_EQ(whole.Pixels, alone.Pixels) << "white-ground stamp, " << where;
                StampBlackGround(whole, p.x, p.y, p.w, p.h, sheet, mask, p.sx, p.sy);
                StampBlackGround(alone, p.x, p.y, p.w, p.h, f.Shape, p.sx, p.sy);
                ASSERT_EQ(whole.Pixels, alone.Pixels) << "black-ground stamp, " << where;
                StampSilhouette(whole, p.x, p.y, p.w, p.h, mask, p.sx, p.sy);
                StampSilhouette(alone, p.x, p.y, p.w, p.h, f.Shape, p.sx, p.sy);
                ASSERT_EQ(whole.Pixels, alone.Pixels) << "silhouette, " << where;
            }
        }
        // The sheet's shape is found on the sheet's own ground.
        EXPECT_EQ(FindSheetShape(sheet, mask).BlackGround, !whiteGround);
    }
    // Pictures of two sizes, or none, or with next to no ground have no shape, and an empty
    // shape draws nothing.
    EXPECT_TRUE(FindSheetShape(Pattern(8, 8, 1), Pattern(8, 9, 2)).Empty());
    EXPECT_TRUE(FindSheetShape(Pattern(20, 6, 15), Pattern(20, 6, 16)).Empty());
    EXPECT_TRUE(FindSheetShape(Image(), Image()).Empty());
    Image img = base;
    StampWhiteGround(img, 0, 0, 16, 16, SheetShape{}, 0, 0);
    StampBlackGround(img, 0, 0, 16, 16, SheetShape{}, 0, 0);
    StampSilhouette(img, 0, 0, 16, 16, SheetShape{}, 0, 0);
    EXPECT_EQ(img.Pixels, base.Pixels);
}

// Lone pixels of a sheet a gap of ground apart, near both edges and on sheets narrower than a
// vector: whatever the shape's spans take in around them, the stamp comes out as the whole one.
TEST(StampTest, LonePixelsNearTheEdgesStampAsTheWholeRectangle) {
    const struct { int width; std::vector<int> shapeColumns; } rows[] = {
        {5, {2}}, {7, {0, 6}}, {20, {0, 9, 19}}, {20, {10, 19}}, {24, {3, 12, 23}}, {9, {8}}, {40, {30, 39}}};
    for (bool white : {true, false})
        for (const auto& row : rows) {
            Image sheet = Pattern(row.width, 2, 21), mask = Pattern(row.width, 2, 22);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < row.width; ++x) {
                    const bool inShape = std::find(row.shapeColumns.begin(), row.shapeColumns.end(), x) != row.shapeColumns.end();
                    if (inShape) continue;
                    sheet.At(x, y) = white ? 0xFFFFFFu : 0u;
                    mask.At(x, y) = white ? 0u : 0xFFFFFFu;
                }
            const SheetShape shape = white ? FindWhiteGroundShape(sheet, mask) : FindBlackGroundShape(sheet, mask);
            for (int x : {0, -3, 50 - row.width}) {
                const Image base = Pattern(50, 4, 23);
                Image whole = base, skipping = base;
                if (white) {
                    StampWhiteGround(whole, x, 1, row.width, 2, sheet, mask, 0, 0);
                    StampWhiteGround(skipping, x, 1, row.width, 2, sheet, mask, 0, 0, shape);
                } else {
                    StampBlackGround(whole, x, 1, row.width, 2, sheet, mask, 0, 0);
                    StampBlackGround(skipping, x, 1, row.width, 2, sheet, mask, 0, 0, shape);
                }
                ASSERT_EQ(whole.Pixels, skipping.Pixels) << (white ? "white" : "black") << " ground, width "
                                                         << row.width << ", at " << x;
            }
        }
}

TEST(StampTest, EmptySheetsDrawNothing) {
    const Image empty, base = Pattern(16, 16, 4);
    Image img = base;
    StampWhiteGround(img, 0, 0, 16, 16, empty, empty, 0, 0);
    StampBlackGround(img, 0, 0, 16, 16, empty, empty, 0, 0);
    StampSilhouette(img, 0, 0, 16, 16, empty, 0, 0);
    PlainCopy(img, 0, 0, 16, 16, empty, 0, 0);
    EXPECT_EQ(img.Pixels, base.Pixels);
}

// The two mask conventions give transparent sprites: a 4-pixel sprite whose middle two pixels
// are the shape (one of them white on a white-ground sheet).
TEST(StampTest, MaskConventionsLeaveTheGroundTransparent) {
    const uint32_t W = 0xFFFFFF, K = 0, Red = 0xFF0000, Green = 0x00FF00, Grey = 0x808080;
    Image whiteSheet(4, 1), whiteMask(4, 1), blackSheet(4, 1), blackMask(4, 1);
    whiteSheet.Pixels = {W, Red, W, W};
    whiteMask.Pixels = {K, W, W, K};
    blackSheet.Pixels = {K, Green, 0x002000, K};
    blackMask.Pixels = {W, K, Grey, W};

    Image onBlack(4, 1, 0), onWhite(4, 1, W);
    StampWhiteGround(onBlack, 0, 0, 4, 1, whiteSheet, whiteMask, 0, 0);
    StampWhiteGround(onWhite, 0, 0, 4, 1, whiteSheet, whiteMask, 0, 0);
    EXPECT_EQ(onBlack.Pixels, (std::vector<uint32_t>{K, Red, W, K}));
    EXPECT_EQ(onWhite.Pixels, (std::vector<uint32_t>{W, Red, W, W}));

    Image coloured(4, 1, 0x3366CC);
    StampBlackGround(coloured, 0, 0, 4, 1, blackSheet, blackMask, 0, 0);
    // Ground unchanged, opaque pixel exact, soft edge ANDed with grey then XORed.
    EXPECT_EQ(coloured.Pixels, (std::vector<uint32_t>{0x3366CC, Green, (0x3366CCu & Grey) ^ 0x002000u, 0x3366CC}));

    Image silhouette(4, 1, 0x123456);
    StampSilhouette(silhouette, 0, 0, 4, 1, whiteMask, 0, 0);
    EXPECT_EQ(silhouette.Pixels, (std::vector<uint32_t>{0x123456, W, W, 0x123456}));
}

TEST(BoxTest, BoxesIncludeBothCornersAndClipAtTheEdges) {
    const uint32_t c = PaletteColour(12);
    Image img(20, 10);
    FillBox(img, 5, 2, 8, 4, c);
    int filled = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            bool inside = x >= 5 && x <= 8 && y >= 2 && y <= 4;
            EXPECT_EQ(img.At(x, y), inside ? c : 0u) << x << "," << y;
            filled += inside;
        }
    EXPECT_EQ(filled, 12);

    Image swapped(20, 10);
    FillBox(swapped, 8, 4, 5, 2, c);  // corners given the other way round
    EXPECT_EQ(swapped.Pixels, img.Pixels);

    Image one(20, 10);
    FillBox(one, 7, 3, 7, 6, c);  // no width: one column
    EXPECT_EQ(one.At(7, 3), c);
    EXPECT_EQ(one.At(7, 6), c);
    EXPECT_EQ(one.At(8, 3), 0u);

    Image outline(20, 10);
    OutlineBox(outline, 2, 1, 9, 6, c);
    for (auto [x, y, want] : {std::tuple{2, 1, c}, {9, 1, c}, {2, 6, c}, {9, 6, c}, {5, 1, c}, {9, 4, c},
                              {5, 3, 0u}, {10, 6, 0u}, {2, 7, 0u}})
        EXPECT_EQ(outline.At(x, y), want) << x << "," << y;

    Image clipped(20, 10, 0x111111);
    FillBox(clipped, -5, -5, 100, 100, c);
    OutlineBox(clipped, -3, -3, 30, 30, 0);  // every side off the picture: draws nothing
    for (uint32_t p : clipped.Pixels) EXPECT_EQ(p, c);
}

// A picture survives the trip through PNG exactly, and the sheet loader puts each picture under
// its own name and skips what it cannot use.
TEST(SheetLoadTest, PicturesDecodeIntoTheirNamedSheets) {
    Image pl = Pattern(96, 32, 5), mask = Pattern(96, 32, 6), toku12 = Pattern(50, 15, 7);
    std::vector<uint8_t> plPng = EncodePng(pl), maskPng = EncodePng(mask), tokuPng = EncodePng(toku12);
    ASSERT_FALSE(plPng.empty());
    const std::vector<uint8_t> garbage = {0x89, 'P', 'N', 'G', 1, 2, 3};
    const SheetPicture pictures[] = {
        {"PL", plPng}, {"PLM", maskPng}, {"TOKUM12", tokuPng}, {"EN3", garbage},
        {"EN8", plPng}, {"TOKU0", plPng}, {"TOKU013", plPng}, {"README", plPng},
    };
    auto sheets = DecodeSpriteSheets(pictures);
    EXPECT_EQ(sheets->PL.Pixels, pl.Pixels);
    EXPECT_EQ(sheets->PL.Width, 96);
    EXPECT_EQ(sheets->PLM.Pixels, mask.Pixels);
    EXPECT_EQ(sheets->TOKUM[12].Pixels, toku12.Pixels);
    EXPECT_TRUE(sheets->EN[3].Empty());  // did not decode
    EXPECT_TRUE(sheets->TOKU[0].Empty());
    EXPECT_TRUE(sheets->TOKU[12].Empty());
    for (const Image& e : sheets->EN) EXPECT_TRUE(e.Empty());
}

// Whatever is in the sheets folder decodes into a sheet (a picture under an unknown name is
// a mistake of the artwork), and every mask has the size of its sheet.
TEST(SheetLoadTest, BuiltInPicturesAllDecodeWithMatchingMasks) {
    auto sheets = LoadSpriteSheets();
    for (const SheetPicture& p : EmbeddedSheetPictures()) {
        Image img;
        EXPECT_TRUE(DecodePng(p.Png, img)) << p.Name;
    }
    auto sameSize = [](const Image& a, const Image& b) { return a.Width == b.Width && a.Height == b.Height; };
    EXPECT_TRUE(sameSize(sheets->PL, sheets->PLM));
    for (std::size_t i = 0; i < sheets->EN.size(); ++i) EXPECT_TRUE(sameSize(sheets->EN[i], sheets->ENM[i])) << i;
    for (std::size_t i = 0; i < sheets->TOKU.size(); ++i)
        EXPECT_TRUE(sameSize(sheets->TOKU[i], sheets->TOKUM[i])) << i;
    for (const Image* img : {&sheets->PL, &sheets->EN[1], &sheets->TOKU[12], &sheets->HAI3})
        for (uint32_t px : img->Pixels) ASSERT_EQ(px >> 24, 0u);  // 24-bit pixels only
}

// The sheets the game draws with keep only the shapes of the enemies', shots' and effects'
// pictures where they have one; every cell of every sheet stamps from what is kept, in every
// kind of stamp, exactly as from the pictures.
TEST(SheetLoadTest, TheSheetsTheGameDrawsWithStampAsThePictures) {
    const auto pictures = LoadSpriteSheets();
    const auto drawing = LoadDrawingSheets();
    struct Pair { const char* Name; const Image& Sheet; const Image& Mask; const Image& KeptSheet;
                  const Image& KeptMask; const SheetShape& Shape; };
    std::vector<Pair> pairs = {{"PL", pictures->PL, pictures->PLM, drawing->PL, drawing->PLM, drawing->Shape.PL}};
    for (std::size_t i = 1; i < pictures->EN.size(); ++i)
        pairs.push_back({"EN", pictures->EN[i], pictures->ENM[i], drawing->EN[i], drawing->ENM[i], drawing->Shape.EN[i]});
    for (std::size_t i = 1; i < pictures->TOKU.size(); ++i)
        pairs.push_back({"TOKU", pictures->TOKU[i], pictures->TOKUM[i], drawing->TOKU[i], drawing->TOKUM[i],
                         drawing->Shape.TOKU[i]});
    EXPECT_EQ(drawing->HAI3.Pixels, pictures->HAI3.Pixels);
    EXPECT_EQ(drawing->PL.Pixels, pictures->PL.Pixels);
    int shaped = 0;
    for (const Pair& p : pairs) {
        // Without a shape (next to no ground) a sheet keeps its pictures; with one, only the ship does.
        shaped += !p.Shape.Empty();
        if (p.Shape.Empty() || std::string_view(p.Name) == "PL") {
            EXPECT_TRUE(p.KeptSheet.Pixels == p.Sheet.Pixels && p.KeptMask.Pixels == p.Mask.Pixels) << p.Name;
        } else {
            EXPECT_TRUE(p.KeptSheet.Empty() && p.KeptMask.Empty()) << p.Name;
        }
        const int cell = p.Sheet.Height;
        for (int sx = 0; sx < p.Sheet.Width; sx += cell)
            for (const auto& [x, y] : {std::pair{40, 50}, {-7, 3}, {470, 470}}) {
                const Image base = Pattern(480, 480, static_cast<uint32_t>(sx + x));
                Image want = base, got = base;
                StampWhiteGround(want, x, y, cell, cell, p.Sheet, p.Mask, sx, 0);
                StampSheetWhiteGround(got, x, y, cell, cell, p.KeptSheet, p.KeptMask, p.Shape, sx, 0);
                StampBlackGround(want, x + 5, y, cell, cell, p.Sheet, p.Mask, sx, 0);
                StampSheetBlackGround(got, x + 5, y, cell, cell, p.KeptSheet, p.KeptMask, p.Shape, sx, 0);
                StampSilhouette(want, x, y + 5, cell, cell, p.Mask, sx, 0);
                StampSheetSilhouette(got, x, y + 5, cell, cell, p.KeptSheet, p.KeptMask, p.Shape, sx, 0);
                ASSERT_TRUE(want.Pixels == got.Pixels) << p.Name << " " << p.Sheet.Width << "x" << p.Sheet.Height
                                                       << ", cell at " << sx << ", placed at " << x << "," << y;
            }
    }
    EXPECT_GT(shaped, 15);  // the big sheets among them
}

}  // namespace
}  // namespace nova
