// The record of where a picture was drawn on: a clear and a copy that use it must give exactly
// what clearing and copying every pixel gives, whatever wrote the pixels and wherever.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontend/frontend.h"
#include "game/game.h"
#include "game/random.h"
#include "platform/headless/headless_platform.h"
#include "render/damage.h"
#include "render/frame_drawer.h"
#include "render/palette.h"
#include "render/sheets.h"
#include "render/stamps.h"
#include "render/star_field.h"
#include "render/text.h"
#include "support/game_fixture.h"

namespace nova {
namespace {

constexpr int S = SurfaceSize;

// Writing through non-const access: from then on every pixel counts as drawn on.
void ForgetRecord(Image& img) { static_cast<void>(img.Pixels.data()); }

bool AllBlack(const Image& img) {
    const auto& p = img.Pixels.Values();
    return std::all_of(p.begin(), p.end(), [](uint32_t v) { return v == 0; });
}

// A sheet and its mask whose every pixel differs, so that any pixel a stamp leaves out or adds shows.
struct Sprite {
    Image Sheet, Mask;
};
Sprite NoisySprite(int w, int h, uint32_t seed) {
    Sprite s{Image(w, h), Image(w, h)};
    uint32_t v = seed;
    auto next = [&v] {
        v = v * 1664525u + 1013904223u;
        return (v >> 8) & 0xFFFFFFu;
    };
    for (auto& p : s.Sheet.Pixels) p = next() | 0x010101;  // never black: a stamp always leaves colour
    for (auto& p : s.Mask.Pixels) p = next();
    return s;
}

// Every drawing operation, with the rectangle it is given.
enum class Op { WhiteGround, BlackGround, Silhouette, Copy, Fill, Outline };
void Draw(Op op, Image& dst, int x, int y, int w, int h, const Sprite& s) {
    switch (op) {
        case Op::WhiteGround: StampWhiteGround(dst, x, y, w, h, s.Sheet, s.Mask, 0, 0); break;
        case Op::BlackGround: StampBlackGround(dst, x, y, w, h, s.Sheet, s.Mask, 0, 0); break;
        case Op::Silhouette: StampSilhouette(dst, x, y, w, h, s.Sheet, 0, 0); break;
        case Op::Copy: PlainCopy(dst, x, y, w, h, s.Sheet, 0, 0); break;
        case Op::Fill: FillBox(dst, x, y, x + w - 1, y + h - 1, 0xFFFFFF); break;
        case Op::Outline: OutlineBox(dst, x, y, x + w - 1, y + h - 1, 0x00FF00); break;
    }
}
constexpr Op AllOps[] = {Op::WhiteGround, Op::BlackGround, Op::Silhouette, Op::Copy, Op::Fill, Op::Outline};

// A sprite partly off each side and corner, across chunk edges, and one far away: whatever
// lands on the surface is cleared again by the next clear, on the surface and on a copy of it.
TEST(DamageTest, WhatEveryOperationDrawsAtTheEdgesIsClearedAgain) {
    const Sprite sprite = NoisySprite(40, 30, 7);
    const struct { int x, y; } places[] = {{-20, 100}, {460, 100}, {200, -15}, {200, 465}, {-39, -29},
                                           {479, 479}, {15, 200},  {-5000, 7}, {1 << 30, 0}};
    for (Op op : AllOps)
        for (auto [x, y] : places) {
            Image surface(S, S), screen(S, S);
            Draw(op, surface, x, y, 40, 30, sprite);
            ClearImage(surface);
            EXPECT_TRUE(AllBlack(surface)) << "operation " << static_cast<int>(op) << " at " << x << "," << y;
            EXPECT_TRUE(DrawAccess::Tracked(surface));
            // The screen's copy, cleared once the surface has gone on to pixels of its own.
            Draw(op, surface, x, y, 40, 30, sprite);
            PlainCopy(screen, 0, 0, S, S, surface, 0, 0);
            ClearImage(surface);
            ClearImage(screen);
            EXPECT_TRUE(AllBlack(screen)) << "copy of operation " << static_cast<int>(op) << " at " << x << "," << y;
        }
}

// Pixels written by hand, by any of the ways a vector offers, are cleared like drawn ones.
TEST(DamageTest, PixelsWrittenByHandAreClearedToo) {
    const std::vector<std::function<void(Image&)>> pokes = {
        [](Image& img) { img.At(479, 479) = 0x123456; },
        [](Image& img) { img.Pixels[5] = 1; },
        [](Image& img) { std::fill(img.Pixels.begin() + 1000, img.Pixels.begin() + 1010, 0xABCDEFu); },
        [](Image& img) { img.Pixels.data()[S * 300 + 7] = 9; },
        [](Image& img) { img.Pixels.assign(static_cast<std::size_t>(S) * S, 0x0F0F0Fu); },
        [](Image& img) { img = Image(S, S, 0x202020); },
    };
    for (std::size_t k = 0; k < pokes.size(); ++k) {
        Image img(S, S);
        ClearImage(img);  // the record is kept from here
        pokes[k](img);
        EXPECT_FALSE(DrawAccess::Tracked(img)) << "poke " << k;
        ClearImage(img);
        EXPECT_TRUE(AllBlack(img)) << "poke " << k;
        EXPECT_TRUE(DrawAccess::Tracked(img)) << "poke " << k << ": the clear starts the record again";
    }
}

// Reading through const access leaves the record; reading the pixels of a copy does not
// disturb the original, nor writing them.
TEST(DamageTest, CopiesShareUntilOneSideWrites) {
    const Sprite sprite = NoisySprite(32, 32, 3);
    Image display(S, S), screen(S, S);
    StampWhiteGround(display, 100, 100, 32, 32, sprite.Sheet, sprite.Mask, 0, 0);
    PlainCopy(screen, 0, 0, S, S, display, 0, 0);
    EXPECT_TRUE(DrawAccess::SharePixels(display, screen));
    const Image shown = screen;  // what the window was handed
    EXPECT_EQ(std::as_const(screen).Pixels.data()[S * 110 + 110], sprite.Mask.At(10, 10) & sprite.Sheet.At(10, 10));
    EXPECT_TRUE(DrawAccess::Tracked(screen));

    ClearImage(display);
    StampWhiteGround(display, 300, 300, 32, 32, sprite.Sheet, sprite.Mask, 0, 0);
    EXPECT_TRUE(shown.Pixels == screen.Pixels);
    EXPECT_NE(screen.At(110, 110), 0u);
    EXPECT_EQ(screen.At(310, 310), 0u);

    FillBox(screen, 0, 0, 9, 9, 0xFFFFFF);  // name entry draws over its copy of the background
    EXPECT_EQ(display.At(5, 5), 0u);
    EXPECT_EQ(shown.At(5, 5), 0u);
    EXPECT_EQ(screen.At(5, 5), 0xFFFFFFu);
    EXPECT_NE(screen.At(110, 110), 0u);
}

// A copy of whole rows where only the destination held a sprite: the sprite must go, though
// the source never drew there.
TEST(DamageTest, ACopyOfRowsClearsWhatOnlyTheDestinationHeld) {
    const Sprite sprite = NoisySprite(20, 20, 5);
    Image display(S, S), screen(S, S);
    StampWhiteGround(screen, 50, 60, 20, 20, sprite.Sheet, sprite.Mask, 0, 0);
    StampWhiteGround(display, 300, 60, 20, 20, sprite.Sheet, sprite.Mask, 0, 0);
    PlainCopy(screen, 0, 40, S, 100, display, 0, 40);
    for (int y = 40; y < 140; ++y)
        for (int x = 0; x < S; ++x) ASSERT_EQ(screen.At(x, y), display.At(x, y)) << x << "," << y;
    ClearImage(screen);
    EXPECT_TRUE(AllBlack(screen));
}

// Many frames of random drawing, on surfaces that keep the record and on surfaces made to
// count whole before every step: both must show the same pixels after every frame.
TEST(DamageTest, RandomFramesMatchSurfacesThatClearAndCopyEverything) {
    std::vector<Sprite> sprites;
    for (int i = 0; i < 4; ++i) sprites.push_back(NoisySprite(8 + 29 * i, 5 + 23 * i, 11u + static_cast<uint32_t>(i)));
    Image display(S, S), screen(S, S), wholeDisplay(S, S), wholeScreen(S, S);
    std::vector<Image> shown;  // copies handed out, as the window keeps them
    std::vector<std::vector<uint32_t>> wanted;
    uint32_t seed = 99;
    auto rnd = [&seed](int lo, int hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + static_cast<int>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
    };
    for (int frame = 0; frame < 300; ++frame) {
        ForgetRecord(wholeDisplay);
        ForgetRecord(wholeScreen);
        const bool onScreen = rnd(0, 9) == 0;  // now and then a frame drawn straight onto the screen
        auto step = [&](const std::function<void(Image&, Image&)>& f) {
            f(display, screen);
            f(wholeDisplay, wholeScreen);
        };
        step([&](Image& d, Image& m) { ClearImage(onScreen ? m : d); });
        const int count = rnd(0, 12);
        for (int i = 0; i < count; ++i) {
            const Op op = AllOps[rnd(0, 5)];
            const Sprite& sp = sprites[static_cast<std::size_t>(rnd(0, 3))];
            const int x = rnd(-120, S + 20), y = rnd(-120, S + 20);
            const int w = rnd(1, sp.Sheet.Width), h = rnd(1, sp.Sheet.Height);
            step([&](Image& d, Image& m) { Draw(op, onScreen ? m : d, x, y, w, h, sp); });
        }
        if (!onScreen) {
            step([&](Image& d, Image& m) { PlainCopy(m, 0, 0, S, S, d, 0, 0); });
            if (rnd(0, 4) == 0) {  // a box over the copy, as name entry draws
                const int x = rnd(0, S), y = rnd(0, S);
                step([&](Image&, Image& m) { FillBox(m, x, y, x + 30, y + 3, 0x808080); });
            }
            if (rnd(0, 6) == 0) {  // rows copied within one picture
                const int y = rnd(0, S - 50), to = rnd(0, S - 50);
                step([&](Image& d, Image&) { PlainCopy(d, 0, to, S, 50, d, 0, y); });
            }
        }
        if (rnd(0, 19) == 0) {  // a pixel poked by hand
            const int x = rnd(0, S - 1), y = rnd(0, S - 1);
            step([&](Image& d, Image&) { d.At(x, y) = 0x0000FF; });
        }
        if (frame % 10 == 0) {  // kept for good now and then; the other frames' pixels are reused
            shown.push_back(screen);
            wanted.push_back(wholeScreen.Pixels.Values());
        }
        ASSERT_TRUE(display.Pixels == wholeDisplay.Pixels) << "frame " << frame;
        ASSERT_TRUE(screen.Pixels == wholeScreen.Pixels) << "frame " << frame;
    }
    for (std::size_t k = 0; k < shown.size(); ++k)
        ASSERT_TRUE(shown[k].Pixels == wanted[k]) << "frame " << k << " changed after it was shown";
}

// --- a screen's group of texts, left standing from one use of a store to the next ----------

// Puts into `window` what the drawing records say may differ between the frame it shows and
// the next one, as a window that copies only what changed does.
void CopyChanged(std::vector<uint32_t>& window, const Image& shown, const Image& next) {
    std::vector<uint32_t> changed(static_cast<std::size_t>(next.Height), 0);
    DrawAccess::NoteChangedChunks(shown, next, changed);
    const uint32_t* from = next.Pixels.data();
    for (int y = 0; y < next.Height; ++y) {
        const uint32_t bits = changed[static_cast<std::size_t>(y)];
        for (int x = 0; x < next.Width; ++x)
            if ((bits >> (x / DrawAccess::ChunkPixels)) & 1u)
                window[static_cast<std::size_t>(y * next.Width + x)] = from[y * next.Width + x];
    }
}

// Frames whose groups of texts come back, change, move, go and come twice, with sprites drawn
// under and over them and pixels read or poked in between: every frame shows what surfaces that
// clear and draw everything show, and a window fed only the changes shows the frame.
TEST(DamageTest, AGroupOfTextsLeftStandingShowsWhatDrawingItAgainShows) {
    testing::HeadlessGame h;
    Game& g = h.g;
    const std::vector<std::vector<TextDraw>> groups = {
        {{"NOVA RAY", 70, 8, 66, 116, 1}, {"NOVA RAY", 70, 15, 60, 110, 1}, {"RANKING", 20, 15, 150, 200, 1}},
        {{"NOVA RAY", 70, 8, 66, 116, 1}, {"NOVA RAY", 70, 15, 60, 110, 1}, {"RANKING", 20, 14, 150, 200, 1}},
        {{"NOVA RAY", 70, 8, 67, 116, 1}, {"NOVA RAY", 70, 15, 60, 110, 1}, {"RANKING", 20, 15, 150, 200, 1}},
        {{"PAUSE", 50, 8, -20, 455, 0}, {"PAUSE", 50, 15, 440, 250, 1}},  // off the edges
    };
    const Sprite sprite = NoisySprite(24, 18, 5u);
    Image display(S, S), screen(S, S), wholeDisplay(S, S), wholeScreen(S, S);
    Image shown(S, S);
    std::vector<uint32_t> window(static_cast<std::size_t>(S) * S, 0);
    uint32_t seed = 7;
    auto rnd = [&seed](int lo, int hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + static_cast<int>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
    };
    auto sprites = [&](Image& d, Image& wd, int count) {
        for (int i = 0; i < count; ++i) {
            const Op op = AllOps[rnd(0, 5)];
            const int x = rnd(-20, S), y = rnd(-20, S), w = rnd(1, 24), hh = rnd(1, 18);
            Draw(op, d, x, y, w, hh, sprite);
            Draw(op, wd, x, y, w, hh, sprite);
        }
    };
    int standing = 0;  // frames in which the window was spared part of a group
    for (int frame = 0; frame < 400; ++frame) {
        ForgetRecord(wholeDisplay);
        ForgetRecord(wholeScreen);
        ClearImage(display);
        ClearImage(wholeDisplay);
        // Mostly the group of the frame before (the store was last used two frames ago).
        const int pick = rnd(0, 9);
        const std::size_t which = pick < 6 ? 0 : static_cast<std::size_t>(pick - 5) % (groups.size() + 1);
        sprites(display, wholeDisplay, rnd(0, 9) < 7 ? 0 : rnd(1, 3));
        if (rnd(0, 14) == 0) {
            ASSERT_TRUE(display.Pixels == wholeDisplay.Pixels) << "read early, frame " << frame;
        }
        if (rnd(0, 19) == 0) {
            const int x = rnd(0, S - 1), y = rnd(0, S - 1);
            display.At(x, y) = 0x0000FF;
            wholeDisplay.At(x, y) = 0x0000FF;
        }
        if (which < groups.size()) {
            const int times = rnd(0, 9) == 0 ? 2 : 1;  // a second group in one frame draws as texts do
            for (int t = 0; t < times; ++t) {
                DrawTextGroup(g, display, groups[which]);
                for (const TextDraw& d : groups[which])
                    DrawText(g, wholeDisplay, d.Text, d.Size, d.Colour, d.X, d.Y, d.Italic);
            }
        }
        sprites(display, wholeDisplay, rnd(0, 9) < 7 ? 0 : rnd(1, 3));
        PlainCopy(screen, 0, 0, S, S, display, 0, 0);
        PlainCopy(wholeScreen, 0, 0, S, S, wholeDisplay, 0, 0);
        ASSERT_TRUE(screen.Pixels == wholeScreen.Pixels) << "frame " << frame;
        for (int y = 0; y < S && DrawAccess::SameTextGroup(shown, screen); ++y)
            if (DrawAccess::SameChunks(shown, screen, y) != 0) {
                ++standing;
                break;
            }
        CopyChanged(window, shown, screen);
        shown = screen;
        ASSERT_TRUE(shown.Pixels == window) << "the window after frame " << frame;
    }
    EXPECT_GT(standing, 100);
}

// --- the game's own frames --------------------------------------------------------------------

// Two games run side by side, the second with both surfaces made to count whole before every
// step: the opening, a name entry and play frames after them show the same pictures.
class GameFramesTest : public ::testing::Test {
protected:
    testing::HeadlessGame tracked, whole;

    void SetUp() override {
        for (testing::HeadlessGame* h : {&tracked, &whole}) {
            Game& g = h->g;
            g.Sheets = LoadSpriteSheets();
            g.Random.Seed(77);
            InitStarField(g);
            g.DifficultyNames = {"NORMAL", "HARD", "EXPERT", ""};
            g.ScrollOn = Bool16True;
        }
    }
    void Both(const std::function<void(Game&)>& step) {
        ForgetRecord(whole.g.DISPLAY);
        ForgetRecord(whole.g.MSCREEN);
        step(tracked.g);
        step(whole.g);
        ASSERT_TRUE(tracked.g.DISPLAY.Pixels == whole.g.DISPLAY.Pixels);
        ASSERT_TRUE(tracked.g.MSCREEN.Pixels == whole.g.MSCREEN.Pixels);
        ASSERT_TRUE(tracked.platform.LastFrame.Pixels == whole.platform.LastFrame.Pixels);
    }
    static void PlayWithSprites(Game& g, int frame) {
        g.GameMode = mode::Play;
        g.Stage = 1;
        g.StageFrame = static_cast<int16_t>(-140 + 30 * frame);  // the caption comes and goes
        g.Lives = 2;
        g.PlayerState = state::Alive;
        g.PlayerX = 100 + 40 * frame;
        g.PlayerY = 400;
        g.WaveSize = 2;
        for (int i = 0; i < 2; ++i) {
            EnemySlot& e = g.Enemies[static_cast<std::size_t>(i)];
            e.Type = 1, e.Active = 1, e.Sprite = 1, e.Width = e.Height = 16;
            e.X = -8 + 470 * i, e.Y = 30.0 * frame - 10;  // half off the left and right edges
        }
    }
};

TEST_F(GameFramesTest, OpeningAndNameEntryThenPlayShowTheSamePictures) {
    for (int i = 0; i < 30; ++i) Both([](Game& g) { OpeningStep(g); });
    Both([](Game& g) { DrawNameEntryBackground(g, 0, 0); });
    for (int pass = 0; pass < 3; ++pass)
        Both([pass](Game& g) {
            ClearImage(g.MSCREEN);
            PlainCopy(g.MSCREEN, 0, 0, SurfaceSize, SurfaceSize, g.DISPLAY, 0, 0);
            g.NameChars[static_cast<std::size_t>(pass)] = "A";
            DrawNameSlots(g);
            OutlineBox(g.MSCREEN, 30 * pass + 13, 340, 30 * pass + 35, 362, PaletteColour(12));
            ShowScreen(g);
        });
    for (int frame = 0; frame < 8; ++frame)
        Both([frame](Game& g) {
            PlayWithSprites(g, frame);
            DrawFrame(g);
        });
    EXPECT_TRUE(AllBlack(tracked.g.MSCREEN) == false);
}

// In play the record stays a record: the frame drawer clears a part of the surface, not all of
// it, and the screen shows the finished frame without a copy of its own.
TEST_F(GameFramesTest, PlayFramesKeepTheRecordAndShareTheFinishedFrame) {
    Game& g = tracked.g;
    for (int frame = 0; frame < 5; ++frame) {
        PlayWithSprites(g, frame);
        DrawFrame(g);
    }
    EXPECT_TRUE(DrawAccess::Tracked(g.DISPLAY));
    EXPECT_TRUE(DrawAccess::SharePixels(g.DISPLAY, g.MSCREEN));
    const int all = (SurfaceSize + DrawAccess::ChunkPixels - 1) / DrawAccess::ChunkPixels * SurfaceSize;
    EXPECT_LT(DrawAccess::RecordedChunks(g.DISPLAY), all / 4);
}

}  // namespace
}  // namespace nova
