#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "game/random.h"
#include "render/palette.h"
#include "render/stamps.h"
#include "render/star_field.h"
#include "support/game_fixture.h"

namespace nova {
namespace {

using testing::GameTest;
using testing::HeadlessGame;

// Pixels of DISPLAY that are not black, with their colours.
std::set<std::pair<std::pair<int, int>, uint32_t>> LitPixels(const Image& img) {
    std::set<std::pair<std::pair<int, int>, uint32_t>> out;
    for (int y = 0; y < img.Height; ++y)
        for (int x = 0; x < img.Width; ++x)
            if (img.At(x, y) != 0) out.insert({{x, y}, img.At(x, y)});
    return out;
}

class StarFieldTest : public GameTest {
protected:
    // Every star but star 0 at column 480 (paints nothing) and standing still, so that one star
    // can be watched alone.
    void SetUp() override {
        for (int i = 1; i < StarCount; ++i) g.Stars[static_cast<std::size_t>(i)] = StarPoint{480, 100, 0, 15};
        g.ScrollOn = Bool16True;
    }
    StarPoint& star = g.Stars[0];
};

TEST_F(GameTest, InitialStarsFollowTheirDrawsInOrder) {
    g.Random.Seed(99);
    InitStarField(g);
    HeadlessGame twin;
    twin.g.Random.Seed(99);
    const int16_t colours[] = {15, 14, 11};
    for (int i = 0; i < StarCount; ++i) {
        const StarPoint& s = g.Stars[static_cast<std::size_t>(i)];
        EXPECT_EQ(s.X, RandomInt(twin.g, 0, 480)) << i;
        EXPECT_EQ(s.Y, RandomInt(twin.g, 0, 499)) << i;
        EXPECT_EQ(s.Speed, RandomInt(twin.g, 2, 5)) << i;
        EXPECT_EQ(s.ColourIndex, colours[RandomInt(twin.g, 0, 2)]) << i;
    }
    for (int i = StarCount; i < StarTableSize; ++i) {
        const StarPoint& s = g.Stars[static_cast<std::size_t>(i)];
        EXPECT_EQ(s.X | s.Y | s.Speed | s.ColourIndex, 0) << i;
    }
}

TEST_F(StarFieldTest, StarPaintsItsFourPixelsThenMoves) {
    star = StarPoint{100, 50, 4, 14};
    StepStarField(g);
    const uint32_t yellow = PaletteColour(14);
    EXPECT_EQ(LitPixels(g.DISPLAY), (std::set<std::pair<std::pair<int, int>, uint32_t>>{
                                        {{100, 49}, yellow}, {{101, 49}, yellow}, {{100, 50}, yellow}, {{101, 50}, yellow}}));
    EXPECT_EQ(star.Y, 54);
    EXPECT_EQ(star.X, 100);
}

// Stars at the edges paint only what lies on the surface.
TEST_F(StarFieldTest, EdgeStarsPaintOnlyTheirVisiblePixels) {
    struct Case { int16_t x, y; std::set<std::pair<int, int>> lit; };
    const Case cases[] = {
        {30, 0, {{30, 0}, {31, 0}}},            // row -1 is off the surface
        {479, 200, {{479, 199}, {479, 200}}},   // column 480 is off
        {480, 200, {}},                         // a star at column 480 shows nothing
        {10, 480, {{10, 479}, {11, 479}}},      // the upper row is the last row
        {10, 495, {}},                          // below the surface, before it wraps
    };
    g.ScrollOn = 0;
    for (const Case& c : cases) {
        ClearImage(g.DISPLAY);
        star = StarPoint{c.x, c.y, 3, 15};
        StepStarField(g);
        std::set<std::pair<int, int>> lit;
        for (auto& [pos, colour] : LitPixels(g.DISPLAY)) lit.insert(pos);
        EXPECT_EQ(lit, c.lit) << c.x << "," << c.y;
    }
}

TEST_F(StarFieldTest, StarBelowTheLastRowWrapsWithNewDrawsAfterBeingDrawn) {
    star = StarPoint{200, 479, 21, 15};  // reaches 500
    g.Random.Seed(5);
    HeadlessGame twin;
    twin.g.Random.Seed(5);
    StepStarField(g);
    EXPECT_EQ(g.DISPLAY.At(200, 479), PaletteColour(15));  // drawn where it was
    EXPECT_EQ(g.DISPLAY.At(201, 478), PaletteColour(15));
    const int16_t colours[] = {15, 14, 11};
    EXPECT_EQ(star.Y, 0);
    EXPECT_EQ(star.X, RandomInt(twin.g, 1, 480));
    EXPECT_EQ(star.Speed, RandomInt(twin.g, 3, 10));
    EXPECT_EQ(star.ColourIndex, colours[RandomInt(twin.g, 0, 2)]);
    EXPECT_EQ(g.Random.NextU32(), twin.g.Random.NextU32());  // no other draw was made

    // Over many wraps the new column, speed and colour stay in their ranges.
    for (int i = 0; i < 3000; ++i) {
        star.Y = 499;
        star.Speed = 1;
        StepStarField(g);
        ASSERT_EQ(star.Y, 0);
        ASSERT_GE(star.X, 1);
        ASSERT_LE(star.X, 480);
        ASSERT_GE(star.Speed, 3);
        ASSERT_LE(star.Speed, 10);
        ASSERT_TRUE(star.ColourIndex == 15 || star.ColourIndex == 14 || star.ColourIndex == 11);
    }
}

TEST_F(StarFieldTest, StarsStandStillWhileTheFieldDoesNotScroll) {
    g.ScrollOn = 0;
    star = StarPoint{50, 499, 7, 11};
    g.Random.Seed(8);
    HeadlessGame twin;
    twin.g.Random.Seed(8);
    for (int i = 0; i < 20; ++i) StepStarField(g);
    EXPECT_EQ(star.Y, 499);
    EXPECT_EQ(star.X, 50);
    EXPECT_EQ(g.Random.NextU32(), twin.g.Random.NextU32());  // it never wrapped

    g.ScrollOn = 1;  // only -1 means scrolling
    star.Y = 100;
    StepStarField(g);
    EXPECT_EQ(star.Y, 100);
}

}  // namespace
}  // namespace nova
