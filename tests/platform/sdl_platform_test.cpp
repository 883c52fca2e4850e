// The SDL side of the platform door, run on SDL's dummy video and audio drivers: no X server,
// the software renderer (whose picture can be read back) and an audio device that plays nowhere.
#include <SDL.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/sdl_pacing.h"
#include "platform/sdl/sdl_platform.h"
#include "render/stamps.h"

namespace nova {
namespace {

using Ms = std::chrono::milliseconds;

class RecordingSink : public MessageSink {
public:
    struct Closed {};
    std::vector<std::string> Calls;
    void OnKeyDown(int vk) override { Calls.push_back("down " + std::to_string(vk)); }
    void OnKeyUp(int vk) override { Calls.push_back("up " + std::to_string(vk)); }
    void OnTimer() override { Calls.push_back("timer"); }
    void OnClose() override {
        Calls.push_back("close");
        throw Closed{};  // as the game's close handler leaves every loop
    }
    void OnMenu(MenuItem item, int index) override {
        Calls.push_back("menu " + std::to_string(static_cast<int>(item)) + " " + std::to_string(index));
    }
};

Image TestFrame();

class SdlPlatformTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    void SetUp() override {
        platform = std::make_unique<SdlPlatform>();
        platform->SetMessageSink(&sink);
    }

    static void PushKey(Uint32 type, SDL_Scancode scancode, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
    }
    static void PushQuit() {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
    // A left click where the pointer is; the pointer is put there first.
    void Click(int x, int y) {
        SDL_WarpMouseInWindow(platform->Window(), x, y);
        SDL_Event enter{};  // the dummy driver tracks no pointer: say it came in
        enter.type = SDL_WINDOWEVENT;
        enter.window.event = SDL_WINDOWEVENT_ENTER;
        enter.window.windowID = SDL_GetWindowID(platform->Window());
        SDL_PushEvent(&enter);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = SDL_GetWindowID(platform->Window());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
        }
    }
    // Events the player gives `delayMs` from now, while the game waits in a menu or dialog.
    struct Later {
        std::vector<SDL_Event> events;
        SDL_TimerID timer = 0;
        ~Later() { SDL_RemoveTimer(timer); }
    };
    static Uint32 PushLater(Uint32, void* param) {
        for (SDL_Event e : static_cast<Later*>(param)->events) SDL_PushEvent(&e);
        return 0;
    }
    static SDL_Event Key(Uint32 type, SDL_Scancode scancode) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = scancode;
        return e;
    }
    static std::vector<SDL_Event> Tap(SDL_Scancode scancode) {
        return {Key(SDL_KEYDOWN, scancode), Key(SDL_KEYUP, scancode)};
    }
    static SDL_Event Text(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        return e;
    }
    void PushAfter(Later& later, Uint32 delayMs) { later.timer = SDL_AddTimer(delayMs, PushLater, &later); }
    void OpenWindow() {
        platform->SetClientSize(480, 499);
        platform->ShowWindow();
        platform->ShowFrame(TestFrame());
        platform->ProcessMessages();
    }
    // Timer ticks are left out: a slow machine may see one during any test.
    std::vector<std::string> KeyAndCloseCalls() const {
        std::vector<std::string> out;
        for (const auto& c : sink.Calls) {
            if (c != "timer") out.push_back(c);
        }
        return out;
    }

    RecordingSink sink;
    std::unique_ptr<SdlPlatform> platform;
};

Image TestFrame() {
    Image frame(SurfaceSize, SurfaceSize, 0x00204080);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) frame.At(x, y) = 0x00FF0000;  // a red corner marks the origin
    frame.At(SurfaceSize - 1, SurfaceSize - 1) = 0x0000FF00;
    return frame;
}

// --- presentation -----------------------------------------------------------------------------

TEST_F(SdlPlatformTest, ShownFrameReachesTheClientAreaBelowTheMenuBarAtTheNextMessagePump) {
    const int top = platform->MenuBarHeight();
    ASSERT_GE(top, 18) << "a menu bar of a normal height";
    ASSERT_LE(top, 24);
    platform->SetClientSize(480, 499);
    platform->ShowWindow();
    platform->ShowFrame(TestFrame());
    Image before;
    ASSERT_TRUE(platform->ReadWindowPixels(before));
    EXPECT_NE(before.At(0, top), 0x00FF0000u) << "ShowFrame alone must not draw";

    platform->ProcessMessages();
    Image shown;
    ASSERT_TRUE(platform->ReadWindowPixels(shown));
    ASSERT_EQ(shown.Width, 480);
    ASSERT_EQ(shown.Height, 499 + top) << "the client area is 480x499 below the bar";
    EXPECT_EQ(shown.At(0, top) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shown.At(10, top + 10) & 0xFFFFFF, 0x204080u);
    EXPECT_EQ(shown.At(479, top + 479) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(shown.At(240, top + 480) & 0xFFFFFF, 0u) << "below MSCREEN the client area is black";
    EXPECT_EQ(shown.At(0, top + 498) & 0xFFFFFF, 0u);
    EXPECT_EQ(shown.At(475, top / 2) & 0xFFFFFF, 0xF0F0F0u) << "the bar is light grey";
}

// Frames drawn by the drawing operations carry a record of what they drew, and the window puts
// back only what may have changed: a box that moves leaves nothing behind, and a menu that
// covered the picture is painted over whole once it closes.
TEST_F(SdlPlatformTest, TheWindowShowsEachFrameExactlyThoughOnlyChangesArePutBack) {
    const int top = platform->MenuBarHeight();
    platform->SetClientSize(480, 499);
    platform->ShowWindow();
    Image frame(SurfaceSize, SurfaceSize);
    const auto show = [&](auto draw) {
        ClearImage(frame);
        draw();
        platform->ShowFrame(frame);
        platform->ProcessMessages();
        Image shown;
        EXPECT_TRUE(platform->ReadWindowPixels(shown));
        return shown;
    };
    Image shown = show([&] { FillBox(frame, 100, 100, 149, 149, 0xFF0000u); });
    EXPECT_EQ(shown.At(120, top + 120) & 0xFFFFFF, 0xFF0000u);

    shown = show([&] {
        FillBox(frame, 300, 300, 319, 319, 0x00FF00u);
        FillBox(frame, 20, 20, 60, 60, 0x0000FFu);
    });
    EXPECT_EQ(shown.At(120, top + 120) & 0xFFFFFF, 0u) << "the box of the frame before is gone";
    EXPECT_EQ(shown.At(149, top + 149) & 0xFFFFFF, 0u);
    EXPECT_EQ(shown.At(310, top + 310) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(shown.At(40, top + 40) & 0xFFFFFF, 0x0000FFu);

    Click(30, 10);  // 難易度: its menu drops over the blue box
    Later esc{Tap(SDL_SCANCODE_ESCAPE)};
    PushAfter(esc, 200);
    platform->ProcessMessages();
    platform->ShowFrame(frame);  // the same frame again: nothing in it changed
    platform->ProcessMessages();
    ASSERT_TRUE(platform->ReadWindowPixels(shown));
    EXPECT_EQ(shown.At(40, top + 40) & 0xFFFFFF, 0x0000FFu) << "the menu's place shows the picture again";
    EXPECT_EQ(shown.At(310, top + 310) & 0xFFFFFF, 0x00FF00u);
}

// The dummy desktop is 1024x768 and cannot switch to 640x480: the 640x480 layout (MSCREEN at x 80)
// is shown at 1x, centred on black, with the bar over the top only while the pointer is shown.
TEST_F(SdlPlatformTest, FullScreenCentresThe640x480LayoutOnTheDesktopAndLaysTheBarOverItOnlyWithThePointer) {
    DisplayModeRecord vga{32, 640, 480};
    platform->ChangeDisplayMode(&vga);
    platform->SetFullScreen(true);
    platform->SetScreenOrigin(80, 0);
    platform->ShowWindow();
    platform->ShowFrame(TestFrame());
    const int left = (1024 - 640) / 2 + 80, top = (768 - 480) / 2;
    struct Case {
        bool pointer;
        uint32_t topRow;  // colour at x 300, y 5: the bar or the black above the picture
    };
    for (const Case c : {Case{false, 0u}, {true, 0xF0F0F0u}, {false, 0u}}) {
        platform->ShowCursor(c.pointer);
        platform->ProcessMessages();
        Image shown;
        ASSERT_TRUE(platform->ReadWindowPixels(shown));
        ASSERT_EQ(shown.Width, 1024) << "full screen covers the desktop";
        ASSERT_EQ(shown.Height, 768);
        EXPECT_EQ(platform->PictureRect(), (PixelRect{left, top, 480, 480})) << c.pointer;
        EXPECT_EQ(shown.At(left - 1, top + 30) & 0xFFFFFF, 0u) << c.pointer;
        EXPECT_EQ(shown.At(left, top) & 0xFFFFFF, 0xFF0000u) << c.pointer;
        EXPECT_EQ(shown.At(left + 10, top + 30) & 0xFFFFFF, 0x204080u) << c.pointer;
        EXPECT_EQ(shown.At(left + 479, top + 479) & 0xFFFFFF, 0x00FF00u) << c.pointer;
        EXPECT_EQ(shown.At(left + 480, top + 240) & 0xFFFFFF, 0u) << c.pointer;
        EXPECT_EQ(shown.At(left + 240, top + 480) & 0xFFFFFF, 0u) << c.pointer;
        EXPECT_EQ(shown.At(300, 5) & 0xFFFFFF, c.topRow) << "pointer shown: " << c.pointer;
    }
}

// The player makes the window larger: the client area takes the largest whole multiple that
// fits, centred, with every pixel a sharp square, while the bar stays at its size and its
// items where they were.
TEST_F(SdlPlatformTest, AWindowResizedByThePlayerShowsTheLargestWholeMultipleAndTheBarStillTakesClicks) {
    OpenWindow();
    const int bar = platform->MenuBarHeight();
    SDL_SetWindowSize(platform->Window(), 1000, bar + 1000);
    platform->ProcessMessages();
    const int left = (1000 - 960) / 2, top = bar + (1000 - 998) / 2;
    EXPECT_EQ(platform->PictureRect(), (PixelRect{left, top, 960, 960}));
    Image shown;
    ASSERT_TRUE(platform->ReadWindowPixels(shown));
    ASSERT_EQ(shown.Width, 1000);
    struct Pixel {
        int x, y;
        uint32_t colour;
    };
    const Pixel pixels[] = {
        {left - 1, top + 5, 0u},              {left, top, 0xFF0000u},
        {left + 19, top + 19, 0xFF0000u},      {left + 20, top + 19, 0x204080u},  // the 10-pixel corner, doubled
        {left + 19, top + 20, 0x204080u},      {left + 957, top + 957, 0x204080u},
        {left + 958, top + 958, 0x00FF00u},    {left + 959, top + 959, 0x00FF00u},  // the last pixel, 2x2
        {left + 960, top + 500, 0u},           {left + 500, top + 960, 0u},
        {left + 500, bar, 0u},                 {990, bar / 2, 0xF0F0F0u},  // the bar spans the wider window
    };
    for (const Pixel& p : pixels) EXPECT_EQ(shown.At(p.x, p.y) & 0xFFFFFF, p.colour) << p.x << ", " << p.y;

    Click(190, 10);  // ウェイト, where it is at 1x
    platform->ProcessMessages();
    EXPECT_EQ(KeyAndCloseCalls(), std::vector<std::string>{"menu 4 0"});
}

// At every whole scale the software path puts the frame straight into the window's pixels:
// only the chunks that changed are scaled and put, each pixel a sharp square, and only their
// rows are handed to the display; the whole window goes only after a change of size.
TEST_F(SdlPlatformTest, AtEveryScaleOnlyTheChangedRowsAreScaledAndPutAndThePictureStaysExact) {
    for (const int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        platform.reset();  // one window at a time: each scale gets a window of its own
        platform = std::make_unique<SdlPlatform>();
        platform->SetMessageSink(&sink);
        OpenWindow();
        const int bar = platform->MenuBarHeight();
        SDL_SetWindowSize(platform->Window(), 480 * scale, bar + 499 * scale);
        platform->ProcessMessages();
        const PixelRect at = platform->PictureRect();
        ASSERT_EQ(at, (PixelRect{0, bar, 480 * scale, 480 * scale}));
        EXPECT_EQ(platform->WindowPixelsPut(), int64_t{480} * scale * (bar + 499 * scale)) << "a new size: all of it";

        Image frame(SurfaceSize, SurfaceSize);
        for (int i = 0; i < 12; ++i) {
            ClearImage(frame);
            FillBox(frame, 37 * i % 400, 23 * i % 440, 37 * i % 400 + 30, 23 * i % 440 + 20, 0xFF8000u + i);
            if (i % 3 == 0) FillBox(frame, 470, 5 * i, 479, 5 * i + 3, 0x00FF00u);  // at the right edge
            platform->ShowFrame(frame);
            platform->ProcessMessages();
            if (i > 0) {  // the first replaces a picture that differs everywhere
                EXPECT_LT(platform->WindowPixelsPut(), int64_t{480} * 480 * scale * scale / 8)
                    << "a moving box puts its rows, not the picture (frame " << i << ")";
            }
            Image shown;
            ASSERT_TRUE(platform->ReadWindowPixels(shown));
            int wrong = 0;
            for (int y = 0; y < at.H && wrong < 5; ++y)
                for (int x = 0; x < at.W && wrong < 5; ++x) {
                    const uint32_t want = std::as_const(frame).At(x / scale, y / scale);
                    const uint32_t got = shown.At(at.X + x, at.Y + y) & 0xFFFFFF;
                    if (got != want) {
                        ++wrong;
                        ADD_FAILURE() << "frame " << i << " at " << x << ", " << y << ": " << std::hex << got
                                      << " not " << want;
                    }
                }
            EXPECT_EQ(shown.At(at.X + 10, at.Y + at.H + scale * 10) & 0xFFFFFF, 0u) << "black below MSCREEN";
            EXPECT_EQ(shown.At(at.W - 5, bar / 2) & 0xFFFFFF, 0xF0F0F0u) << "the bar stays";
        }
        const int64_t put = platform->WindowPixelsPut();
        platform->ShowFrame(frame);  // the same frame again: only what it drew may be put
        platform->ProcessMessages();
        EXPECT_LE(platform->WindowPixelsPut(), put);
    }
}

// A change of the bar hands on the bar's rows alone, and the display losing the window's
// picture (exposed) gets all of it again; neither clears or repaints the picture.
TEST_F(SdlPlatformTest, TheBarAloneIsPutWhenItChangesAndAnExposedWindowIsPutWhole) {
    OpenWindow();
    const int bar = platform->MenuBarHeight();
    platform->SetMenuEnabled(MenuItem::RSET, false);
    platform->ProcessMessages();
    platform->SetMenuEnabled(MenuItem::RSET, true);  // RSET enabled: the bar looks different
    platform->ProcessMessages();
    EXPECT_EQ(platform->WindowPixelsPut(), int64_t{480} * bar);
    Image shown;
    ASSERT_TRUE(platform->ReadWindowPixels(shown));
    EXPECT_EQ(shown.At(0, bar) & 0xFFFFFF, 0xFF0000u) << "the picture is still there";

    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(platform->Window());
    SDL_PushEvent(&exposed);
    platform->ProcessMessages();
    EXPECT_EQ(platform->WindowPixelsPut(), int64_t{480} * (bar + 499));
    ASSERT_TRUE(platform->ReadWindowPixels(shown));
    EXPECT_EQ(shown.At(0, bar) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shown.At(475, bar / 2) & 0xFFFFFF, 0xF0F0F0u);
}

// The dummy desktop (1024x768) holds no window bigger than 1x: every preset gives way to 1x, and
// the game's request stays 480x499 below the bar however the window was sized before.
TEST_F(SdlPlatformTest, APresetTooBigForTheDesktopOpensTheWindowAt1x) {
    const auto expectWindow = [&](int w, int h, const std::string& what) {
        int shownW = 0, shownH = 0;
        SDL_GetWindowSize(platform->Window(), &shownW, &shownH);
        EXPECT_EQ(shownW, w) << what;
        EXPECT_EQ(shownH, h) << what;
    };
    const int height1x = 499 + platform->MenuBarHeight();
    for (int preset : {4, 2, 0, 9}) {
        const std::string name = "preset " + std::to_string(preset);
        platform->SetWindowScale(preset);
        SDL_SetWindowSize(platform->Window(), 700, 700);
        platform->SetClientSize(480, 499);
        expectWindow(480, height1x, name + ", then the game's sizing");
        EXPECT_EQ(platform->FittedWindowScale(), 1) << name;
        SDL_SetWindowSize(platform->Window(), 700, 700);
        platform->SetWindowScale(preset);  // a window already sized takes the preset at once
        expectWindow(480, height1x, name + " asked for a sized window");
    }
    EXPECT_EQ(platform->WindowScale(), 1) << "an out-of-range preset counts as 1x";
}

TEST_F(SdlPlatformTest, PresentsOnlyWhenThereIsSomethingNewAndOnlyTheLastOfSeveralFrames) {
    platform->ShowWindow();
    platform->ProcessMessages();  // the first paint of the new window
    const int start = platform->FramesPresented();
    platform->ProcessMessages();
    platform->ProcessMessages();
    EXPECT_EQ(platform->FramesPresented(), start) << "no new frame, no repaint: nothing presented";

    Image first = TestFrame();
    first.At(0, 0) = 0x00FFFFFF;
    platform->ShowFrame(first);
    platform->ShowFrame(TestFrame());  // replaces the first before the window saw it
    platform->ProcessMessages();
    EXPECT_EQ(platform->FramesPresented(), start + 1);
    Image shown;
    const int top = platform->MenuBarHeight();
    ASSERT_TRUE(platform->ReadWindowPixels(shown));
    EXPECT_EQ(shown.At(0, top) & 0xFFFFFF, 0xFF0000u);

    platform->ClearWindowBackground();  // a repaint without a new frame shows the same frame
    platform->ProcessMessages();
    EXPECT_EQ(platform->FramesPresented(), start + 2);
    ASSERT_TRUE(platform->ReadWindowPixels(shown));
    EXPECT_EQ(shown.At(0, top) & 0xFFFFFF, 0xFF0000u);

    // Menu state set again as it already is (the title does it every frame) draws nothing.
    platform->SetMenuEnabled(MenuItem::RSET, false);
    platform->SetMenuChecked(MenuItem::LVLA, 0, true);
    platform->ProcessMessages();
    EXPECT_EQ(platform->FramesPresented(), start + 2);
    platform->SetMenuEnabled(MenuItem::RSET, true);  // a real change is drawn
    platform->ProcessMessages();
    EXPECT_EQ(platform->FramesPresented(), start + 3);
}

TEST_F(SdlPlatformTest, HiddenWindowKeepsItsFrameUntilShown) {
    platform->ShowFrame(TestFrame());
    platform->ProcessMessages();
    EXPECT_EQ(platform->FramesPresented(), 0);
    platform->ShowWindow();
    platform->ProcessMessages();
    EXPECT_EQ(platform->FramesPresented(), 1);
}

TEST_F(SdlPlatformTest, WindowCaptionSizeAndFullScreenRoundTrip) {
    platform->SetCaption("NOVA RAY Ver1.1");
    EXPECT_STREQ(SDL_GetWindowTitle(platform->Window()), "NOVA RAY Ver1.1");
    platform->ShowWindow();

    DisplayModeRecord mode;
    ASSERT_TRUE(platform->EnumDisplayMode(0, mode));
    EXPECT_GT(mode.PelsWidth, 0);
    EXPECT_GT(mode.BitsPerPel, 0);
    EXPECT_FALSE(platform->EnumDisplayMode(-1, mode));
    EXPECT_FALSE(platform->EnumDisplayMode(100000, mode));

    DisplayModeRecord vga{32, 640, 480};
    platform->ChangeDisplayMode(&vga);
    platform->SetFullScreen(true);  // whether the switch works here or not, nothing breaks
    platform->ProcessMessages();
    platform->SetFullScreen(false);
    platform->ChangeDisplayMode(nullptr);
    platform->SetClientSize(480, 499);
    platform->CentreWindow();
    platform->ProcessMessages();
    EXPECT_EQ(SDL_GetWindowFlags(platform->Window()) & SDL_WINDOW_FULLSCREEN, 0u);
    int w = 0, h = 0;
    SDL_GetWindowSize(platform->Window(), &w, &h);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 499 + platform->MenuBarHeight());
}

// --- messages -----------------------------------------------------------------------------------

TEST_F(SdlPlatformTest, OnlyTheFourFunctionKeysAndMReachTheKeyHandlers) {
    struct Case {
        Uint32 type;
        SDL_Scancode scancode;
        bool repeat;
    };
    const Case cases[] = {
        {SDL_KEYDOWN, SDL_SCANCODE_F1, false},  {SDL_KEYUP, SDL_SCANCODE_F1, false},
        {SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, false}, {SDL_KEYDOWN, SDL_SCANCODE_F2, false},
        {SDL_KEYDOWN, SDL_SCANCODE_F2, true},   {SDL_KEYUP, SDL_SCANCODE_F2, false},
        {SDL_KEYDOWN, SDL_SCANCODE_TAB, false}, {SDL_KEYDOWN, SDL_SCANCODE_TAB, true},
        {SDL_KEYDOWN, SDL_SCANCODE_Z, false},   {SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, false},
        {SDL_KEYUP, SDL_SCANCODE_LEFT, false},  {SDL_KEYDOWN, SDL_SCANCODE_F3, false},
        {SDL_KEYDOWN, SDL_SCANCODE_M, false},   {SDL_KEYDOWN, SDL_SCANCODE_M, true},
        {SDL_KEYUP, SDL_SCANCODE_M, false},
    };
    for (const auto& c : cases) PushKey(c.type, c.scancode, c.repeat);
    platform->ProcessMessages();
    const std::vector<std::string> expected = {"down 112", "up 112", "down 27", "down 113", "down 113", "up 113",
                                               "down 9",   "down 9", "down 77", "down 77", "up 77"};
    EXPECT_EQ(KeyAndCloseCalls(), expected);
}

TEST_F(SdlPlatformTest, CloseLeavesThePumpAndTheEventsAfterItAreDeliveredNextTime) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F1);
    PushQuit();
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    EXPECT_THROW(platform->ProcessMessages(), RecordingSink::Closed);
    EXPECT_EQ(KeyAndCloseCalls(), (std::vector<std::string>{"down 112", "close"}));

    platform->ProcessMessages();
    EXPECT_EQ(KeyAndCloseCalls(), (std::vector<std::string>{"down 112", "close", "down 27"}));
}

TEST_F(SdlPlatformTest, NoSinkMeansEventsAreDroppedQuietly) {
    platform->SetMessageSink(nullptr);
    PushQuit();
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    EXPECT_NO_THROW(platform->ProcessMessages());
    EXPECT_TRUE(sink.Calls.empty());
}

// --- menu bar and dialogs -------------------------------------------------------------------------

TEST_F(SdlPlatformTest, TheBarStartsAsDesignedAndIgnoresItemsThatAreNotThere) {
    for (auto item : {MenuItem::NANID, MenuItem::CHTYPE, MenuItem::WAITSET, MenuItem::OPMCH, MenuItem::SCRENNOPI,
                      MenuItem::QUIT}) {
        EXPECT_TRUE(platform->MenuEnabled(item));
        EXPECT_TRUE(platform->MenuVisible(item));
    }
    EXPECT_FALSE(platform->MenuEnabled(MenuItem::RSET)) << "nothing to reset before a game";
    EXPECT_TRUE(platform->MenuChecked(MenuItem::LVLA, 0));
    EXPECT_TRUE(platform->MenuChecked(MenuItem::CHTY, 0));

    // A damaged option.dat can name difficulty 7 or charge type -1: nothing gets checked.
    platform->SetMenuChecked(MenuItem::LVLA, 0, false);
    platform->SetMenuChecked(MenuItem::LVLA, 7, true);
    platform->SetMenuChecked(MenuItem::CHTY, 0, false);
    platform->SetMenuChecked(MenuItem::CHTY, -1, true);
    platform->SetMenuChecked(MenuItem::WAITSET, 0, true);
    OpenWindow();  // and the bar is drawn with it
    for (int i = -1; i <= 7; ++i) {
        EXPECT_FALSE(platform->MenuChecked(MenuItem::LVLA, i)) << i;
        EXPECT_FALSE(platform->MenuChecked(MenuItem::CHTY, i)) << i;
    }
    EXPECT_FALSE(platform->MenuChecked(MenuItem::WAITSET, 0));
}

TEST_F(SdlPlatformTest, ClickingACommandOfTheBarHandsItToTheGame) {
    OpenWindow();
    Click(190, 10);  // ウェイト
    platform->ProcessMessages();
    EXPECT_EQ(KeyAndCloseCalls(), std::vector<std::string>{"menu 4 0"});
}

TEST_F(SdlPlatformTest, APulledDownMenuHoldsTheGameUntilItClosesAndEatsItsKeys) {
    OpenWindow();
    Click(30, 10);  // 難易度
    Later esc{Tap(SDL_SCANCODE_ESCAPE)};
    PushAfter(esc, 300);
    const auto t0 = std::chrono::steady_clock::now();
    platform->ProcessMessages();
    EXPECT_GE(std::chrono::steady_clock::now() - t0, Ms(250)) << "the pump returned while the menu was down";
    // Esc closed the menu and did not quit; only its release reached the game.
    EXPECT_EQ(KeyAndCloseCalls(), std::vector<std::string>{"up 27"});

    const auto t1 = std::chrono::steady_clock::now();
    platform->ProcessMessages();
    EXPECT_LT(std::chrono::steady_clock::now() - t1, Ms(200)) << "the menu is shut again";
}

TEST_F(SdlPlatformTest, TheInputBoxAnswersWithTheTypedTextOrNothing) {
    OpenWindow();
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::optional<std::string> answer;
    };
    const Case cases[] = {
        {"typed over the selected default", {Text("45"), Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN),
                                             Key(SDL_KEYUP, SDL_SCANCODE_RETURN)}, "45"},
        {"Enter keeps the default", Tap(SDL_SCANCODE_RETURN), "30"},
        {"Esc cancels", Tap(SDL_SCANCODE_ESCAPE), std::nullopt},
    };
    for (const Case& c : cases) {
        Later later{c.events};
        PushAfter(later, 150);
        EXPECT_EQ(platform->InputBox("prompt", "title", "30"), c.answer) << c.name;
    }
    EXPECT_TRUE(KeyAndCloseCalls().empty() || KeyAndCloseCalls() == std::vector<std::string>{"up 27"});
}

TEST_F(SdlPlatformTest, TheKeyThatClosedADialogIsReleasedForTheNext) {
    OpenWindow();
    Later enter{{Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN)}};  // let go only after the box has gone
    PushAfter(enter, 150);
    ASSERT_EQ(platform->InputBox("prompt", "title", "30"), std::optional<std::string>("30"));
    SDL_Event up = Key(SDL_KEYUP, SDL_SCANCODE_RETURN);
    SDL_PushEvent(&up);
    platform->ProcessMessages();

    Later again{Tap(SDL_SCANCODE_RETURN)};
    PushAfter(again, 150);
    Later giveUp{Tap(SDL_SCANCODE_ESCAPE)};  // so that a box deaf to Enter ends the test
    PushAfter(giveUp, 1500);
    EXPECT_EQ(platform->InputBox("prompt", "title", "25"), std::optional<std::string>("25"));
}

TEST_F(SdlPlatformTest, ClosingTheWindowDuringADialogCancelsItAndClosesAtTheNextPump) {
    OpenWindow();
    Later quit;
    SDL_Event e{};
    e.type = SDL_QUIT;
    quit.events = {e};
    PushAfter(quit, 150);
    EXPECT_EQ(platform->InputBox("prompt", "title", "30"), std::nullopt);
    EXPECT_THROW(platform->ProcessMessages(), RecordingSink::Closed);
}

TEST_F(SdlPlatformTest, TheMessageBoxWaitsForOk) {
    OpenWindow();
    Later ok{Tap(SDL_SCANCODE_RETURN)};
    PushAfter(ok, 200);
    const auto t0 = std::chrono::steady_clock::now();
    platform->MessageBox("1 ～　100 の値を入力してください");
    EXPECT_GE(std::chrono::steady_clock::now() - t0, Ms(150));
}

// --- waiting --------------------------------------------------------------------------------------

TEST_F(SdlPlatformTest, IdleSleepsAboutAsLongAsAskedAndNeverMuchLonger) {
    // Only gross faults are caught here (a wait that ignores its deadline or returns at once);
    // the exact pacing is measured by the pacing benchmark.
    for (uint32_t ms : {0u, 1u, 5u, 30u}) {
        platform->ProcessMessages();  // nothing waiting that would end the wait at once
        const uint32_t ticks0 = platform->Clock();
        const auto t0 = std::chrono::steady_clock::now();
        platform->Idle(ms);
        const auto took = std::chrono::steady_clock::now() - t0;
        EXPECT_LT(took, Ms(ms + 200)) << "Idle(" << ms << ")";
        if (ms > 0) {
            EXPECT_GE(static_cast<uint32_t>(platform->Clock() - ticks0), ms - 1) << "Idle(" << ms << ") ended early";
        }
    }
}

// A pipe standing in for the display's socket, and a count for the events its library has read.
struct FakeDisplay {
    int fds[2] = {-1, -1};
    sdl::DisplayLink link;
    static inline int readAlready = 0;
    FakeDisplay() {
        EXPECT_EQ(::pipe(fds), 0);
        link.fd = fds[0];
        link.queued = [](void*) { return readAlready; };
        readAlready = 0;
    }
    ~FakeDisplay() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    bool Speak() const { return ::write(fds[1], "x", 1) == 1; }
};

// On X the wait sleeps on the display's socket: it ends at the deadline, not before, and at once
// when the socket has something to read, or when the display library holds events it has read
// already.
TEST_F(SdlPlatformTest, IdleOnTheDisplaySocketEndsAtItsDeadlineOrWhenTheDisplaySpeaks) {
    FakeDisplay display;
    const sdl::DisplayLink& link = display.link;
    for (uint32_t ms : {1u, 5u, 30u}) {
        platform->ProcessMessages();
        const uint32_t ticks0 = sdl::ClockMs();
        const auto t0 = std::chrono::steady_clock::now();
        sdl::IdleFor(ms, link);
        EXPECT_GE(static_cast<uint32_t>(sdl::ClockMs() - ticks0), ms) << "IdleFor(" << ms << ") ended early";
        EXPECT_LT(std::chrono::steady_clock::now() - t0, Ms(ms + 200)) << "IdleFor(" << ms << ")";
    }
    const auto waitsLong = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        sdl::IdleFor(5000, link);
        return std::chrono::steady_clock::now() - t0 >= Ms(2500);
    };
    FakeDisplay::readAlready = 2;
    EXPECT_FALSE(waitsLong()) << "the display library held events";
    FakeDisplay::readAlready = 0;
    ASSERT_TRUE(display.Speak());
    EXPECT_FALSE(waitsLong()) << "the socket had something to read";
}

// A look right after a pump pumps again only when the display may have said something since.
TEST_F(SdlPlatformTest, ALookRightAfterAPumpPumpsOnlyWhenTheDisplayHasSpoken) {
    FakeDisplay display;
    const sdl::DisplayLink& link = display.link;
    platform->ProcessMessages();  // SDL's queue emptied
    const int64_t now = sdl::MonotonicNs();
    EXPECT_TRUE(sdl::NothingSincePump(link, now));
    EXPECT_FALSE(sdl::NothingSincePump(link, now - 5'000'000)) << "the last pump was long ago";
    EXPECT_FALSE(sdl::NothingSincePump(link, -1)) << "never pumped";
    EXPECT_FALSE(sdl::NothingSincePump(sdl::DisplayLink{}, now)) << "no socket to look at";
    FakeDisplay::readAlready = 1;
    EXPECT_FALSE(sdl::NothingSincePump(link, sdl::MonotonicNs())) << "events read along with a reply";
    FakeDisplay::readAlready = 0;
    ASSERT_TRUE(display.Speak());
    EXPECT_FALSE(sdl::NothingSincePump(link, sdl::MonotonicNs())) << "the socket has something";
}

TEST_F(SdlPlatformTest, IdleReturnsEarlyWhenAnEventIsWaiting) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_TAB);
    const auto t0 = std::chrono::steady_clock::now();
    platform->Idle(5000);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, Ms(2500));
    platform->ProcessMessages();
    EXPECT_EQ(KeyAndCloseCalls(), std::vector<std::string>{"down 9"});
}

// --- keyboard and joystick ------------------------------------------------------------------------

TEST_F(SdlPlatformTest, KeysNotHeldAndCodesTheGameNeverPollsReadAsUp) {
    for (int vk : {vk::Z, vk::Shift, vk::Left, vk::Up, vk::Right, vk::Down, vk::F1, vk::F2, vk::Esc, vk::Tab,
                   0, -1, 65, 255, 100000}) {
        EXPECT_FALSE(platform->KeyHeld(vk)) << vk;
    }
}

TEST_F(SdlPlatformTest, WithoutAJoystickEveryReadFails) {
    EXPECT_EQ(platform->JoyNumDevs(), 0);
    JoyPos pos;
    JoyCaps caps;
    for (int id : {-1, 0, 1, 15}) {
        EXPECT_FALSE(platform->JoyGetPos(id, pos)) << id;
        EXPECT_FALSE(platform->JoyGetCaps(id, caps)) << id;
    }
}

TEST_F(SdlPlatformTest, JoystickPluggedInIsReadThroughTheDoorUntilUnplugged) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 6, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualAxis(stick, 0, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(stick, 1, SDL_JOYSTICK_AXIS_MAX);
    for (int b : {0, 2, 5}) SDL_JoystickSetVirtualButton(stick, b, SDL_PRESSED);  // buttons 1, 3, 6

    EXPECT_EQ(platform->JoyNumDevs(), 1);
    JoyCaps caps;
    ASSERT_TRUE(platform->JoyGetCaps(index, caps));
    EXPECT_EQ(caps.XMin, -32768);
    EXPECT_EQ(caps.XMax, 32767);
    EXPECT_EQ(caps.YMin, -32768);
    EXPECT_EQ(caps.YMax, 32767);
    JoyPos pos;
    ASSERT_TRUE(platform->JoyGetPos(index, pos));
    EXPECT_EQ(pos.X, -32768);
    EXPECT_EQ(pos.Y, 32767);
    EXPECT_EQ(pos.Buttons, 0b100101u);

    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    EXPECT_FALSE(platform->JoyGetPos(index, pos)) << "an unplugged joystick reads as failed";
    EXPECT_FALSE(platform->JoyGetCaps(index, caps));
}

// --- sound ----------------------------------------------------------------------------------------

TEST_F(SdlPlatformTest, WavesThatCannotBePlayedAreSilent) {
    ASSERT_TRUE(platform->AudioOpen());
    const auto folder = std::filesystem::temp_directory_path() / ("novaray-sdl-audio-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        std::ofstream(folder / "damaged.wav", std::ios::binary) << "RIFF\x10\0\0\0WAVEfmt garbage";
        std::ofstream(folder / "empty.wav", std::ios::binary);
    }
    for (const char* name : {"missing.wav", "damaged.wav", "empty.wav", "no-folder/s01.wav"}) {
        platform->PlayWave(folder / name);
        EXPECT_EQ(platform->QueuedAudioBytes(), 0u) << name;
    }
    std::filesystem::remove_all(folder);
}

TEST_F(SdlPlatformTest, ANewWaveCutsOffTheOneStillPlaying) {
    ASSERT_TRUE(platform->AudioOpen());
    const std::filesystem::path d = std::filesystem::path(NOVA_SOURCE_DIR) / "d";
    platform->PlayWave(d / "s04.wav");  // the longest effect
    const uint32_t longOne = platform->QueuedAudioBytes();
    ASSERT_GT(longOne, 0u);
    platform->PlayWave(d / "s04.wav");
    EXPECT_LE(platform->QueuedAudioBytes(), longOne + 4096) << "the same effect again restarts, it does not queue";
    platform->PlayWave(d / "s09.wav");  // a short blip replaces the long blast
    const uint32_t blip = platform->QueuedAudioBytes();
    EXPECT_GT(blip, 0u);
    EXPECT_LT(blip, longOne / 4);
}

// --- files ----------------------------------------------------------------------------------------

TEST_F(SdlPlatformTest, ProgramFolderIsTheFolderOfTheExecutable) {
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_TRUE(std::filesystem::equivalent(platform->ProgramFolder(), exe.parent_path()));
}

}  // namespace
}  // namespace nova
