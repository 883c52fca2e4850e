// Where the picture goes in windows and desktops of every size, and which window preset fits.
#include "platform/scaling.h"

#include <gtest/gtest.h>

#include <ostream>

namespace nova {

// Checks the arithmetic that places the picture and the window on a desktop, using plain numbers
// and no real window. FitClientArea scales the client area into the space given, and its result
// goes into PlacePicture with the same unscaled client size to find the 480-pixel square inside
// it. PresetThatFits and CentredClientOrigin are tested on their own, for the window's scale and
// its position. The stream operators let a failed comparison print readable coordinates.
std::ostream& operator<<(std::ostream& out, const PixelRect& r) {
    return out << "{" << r.X << ", " << r.Y << ", " << r.W << "x" << r.H << "}";
}
// Both operators stay outside the unnamed namespace, because argument-dependent lookup from
// googletest would not find them in there.
std::ostream& operator<<(std::ostream& out, const PixelPoint& p) { return out << "(" << p.X << ", " << p.Y << ")"; }

namespace {

// Windowed cases start their area at this y, so an expected y of 20 means the top of the usable
// space, not a gap.
constexpr int Bar = 20;  // pixels: a menu bar above the client area

// All three rectangles share one coordinate system, so the expected positions include the area's
// own offset.
struct FitCase {
    const char* name;
    PixelRect area;             // the window, below the bar where there is one
    int clientW, clientH;       // 480x499 windowed, 640x480 full screen
    int originX;                // where MSCREEN sits in the client area (y is always 0)
    PixelRect client, picture;  // expected
};

// The smaller of the two whole-number ratios wins. On 1280x1024, 1280 / 640 and 1024 / 480 both
// give 2, so the client is 1280x960 and the 64 spare rows put it at y 32. The picture's origin
// scales too: 80 * 2 = 160.
TEST(Scaling, TheClientAreaTakesTheLargestWholeMultipleThatFitsCentredAndMscreenKeepsItsPlaceInIt) {
    const FitCase cases[] = {
        {"window at 1x", {0, Bar, 480, 499}, 480, 499, 0, {0, Bar, 480, 499}, {0, Bar, 480, 480}},
        {"window at the 2x preset", {0, Bar, 960, 998}, 480, 499, 0, {0, Bar, 960, 998}, {0, Bar, 960, 960}},
        {"window at the 4x preset", {0, Bar, 1920, 1996}, 480, 499, 0, {0, Bar, 1920, 1996}, {0, Bar, 1920, 1920}},
        {"resized wide: the height decides", {0, Bar, 1500, 998}, 480, 499, 0,
         {270, Bar, 960, 998}, {270, Bar, 960, 960}},
        {"a pixel short of 3x", {0, Bar, 1439, 1497}, 480, 499, 0,
         {239, Bar + 249, 960, 998}, {239, Bar + 249, 960, 960}},
        {"odd spare pixels round down", {0, Bar, 483, 502}, 480, 499, 0,
         {1, Bar + 1, 480, 499}, {1, Bar + 1, 480, 480}},
        {"full screen switched to 640x480", {0, 0, 640, 480}, 640, 480, 80, {0, 0, 640, 480}, {80, 0, 480, 480}},
        {"full screen on 1024x768", {0, 0, 1024, 768}, 640, 480, 80, {192, 144, 640, 480}, {272, 144, 480, 480}},
        {"full screen on 1280x1024", {0, 0, 1280, 1024}, 640, 480, 80, {0, 32, 1280, 960}, {160, 32, 960, 960}},
        {"full screen on 1920x1080", {0, 0, 1920, 1080}, 640, 480, 80, {320, 60, 1280, 960}, {480, 60, 960, 960}},
        {"full screen on 2560x1440", {0, 0, 2560, 1440}, 640, 480, 80, {320, 0, 1920, 1440}, {560, 0, 1440, 1440}},
        {"full screen on 3840x2160", {0, 0, 3840, 2160}, 640, 480, 80, {640, 120, 2560, 1920}, {960, 120, 1920, 1920}},
        // Smaller than 1x: shrunk to fit rather than cut off.
        {"desktop lower than 480", {0, 0, 600, 400}, 640, 480, 80, {33, 0, 533, 400}, {99, 0, 399, 399}},
        {"desktop narrower than 640", {0, 0, 320, 480}, 640, 480, 80, {0, 120, 320, 240}, {40, 120, 240, 240}},
        // A window no taller than its bar shows nothing.
        {"nothing below the bar", {0, Bar, 480, 0}, 480, 499, 0, {0, Bar, 0, 0}, {0, Bar, 0, 0}},
        {"negative height", {0, Bar, 480, -5}, 480, 499, 0, {0, Bar, 0, 0}, {0, Bar, 0, 0}},
    };
    for (const FitCase& c : cases) {
        // An area with no height must give a zero size at the area's own corner, never a negative
        // size.
        const PixelRect client = FitClientArea(c.area, c.clientW, c.clientH);
        EXPECT_EQ(client, c.client) << c.name;
        // Below 1x the rounded client width sets the scale. For 600x400 the client is 533 wide at
        // x 33, so the side is 480 * 533 / 640 = 399 rounded down, and x is 33 + 66 = 99.
        EXPECT_EQ(PlacePicture(client, c.clientW, c.clientH, c.originX, 0, 480), c.picture) << c.name;
    }
}

// Over a sweep of window and desktop sizes: the picture is never cut off, it is a whole multiple
// whenever 1x fits, nothing bigger would have fitted, and it sits centred.
TEST(Scaling, ThePictureIsNeverCutOffAndIsAlwaysTheLargestWholeMultipleThatFits) {
    struct Layout {
        int clientW, clientH, originX;
    };
    // The windowed layout and the full-screen one, whose picture starts 80 pixels in.
    for (const Layout l : {Layout{480, 499, 0}, Layout{640, 480, 80}}) {
        // Both steps are odd, so the sweep meets odd and even sizes, and it starts below 1x to
        // cover shrinking as well.
        for (int w = 200; w <= 4000; w += 37) {
            for (int h = 150; h <= 2400; h += 29) {
                // The corner is away from zero on both axes, so a result that forgets the area's
                // offset fails the bounds checks.
                const PixelRect area{5, Bar, w, h};
                const PixelRect client = FitClientArea(area, l.clientW, l.clientH);
                const PixelRect p = PlacePicture(client, l.clientW, l.clientH, l.originX, 0, 480);
                ASSERT_GT(p.W, 0) << w << "x" << h;
                ASSERT_GE(p.X, area.X) << w << "x" << h;
                ASSERT_GE(p.Y, area.Y) << w << "x" << h;
                ASSERT_LE(p.X + p.W, area.X + area.W) << w << "x" << h;
                ASSERT_LE(p.Y + p.H, area.Y + area.H) << w << "x" << h;
                ASSERT_LE(client.W, area.W) << w << "x" << h;
                ASSERT_LE(client.H, area.H) << w << "x" << h;
                // Centred: the spare pixels on the two sides differ by at most one.
                const int left = client.X - area.X, right = area.X + area.W - client.X - client.W;
                const int top = client.Y - area.Y, bottom = area.Y + area.H - client.Y - client.H;
                // Halving rounds down, so an odd spare pixel goes to the right or the bottom: 3
                // spare columns split into 1 and 2. That is why the difference may be 1 but not
                // -1.
                ASSERT_LE(right - left, 1) << w << "x" << h;
                ASSERT_GE(right - left, 0) << w << "x" << h;
                ASSERT_LE(bottom - top, 1) << w << "x" << h;
                ASSERT_GE(bottom - top, 0) << w << "x" << h;
                // Whole multiples are only required once 1x fits; smaller areas get a fractional
                // scale.
                if (w >= l.clientW && h >= l.clientH) {
                    ASSERT_EQ(p.W % 480, 0) << w << "x" << h;
                    const int k = p.W / 480;
                    // The next multiple must overflow in at least one direction. For a 1500x998
                    // window k is 2, and 3 * 499 = 1497 is too tall although 3 * 480 = 1440 would
                    // fit across.
                    ASSERT_TRUE((k + 1) * l.clientW > w || (k + 1) * l.clientH > h) << w << "x" << h << " at " << k;
                }
            }
        }
    }
}

// The extra sizes are added once and do not grow with the scale. For 4x on 1920x1080, 3x needs
// 1497 + 55 = 1552 rows, but 2x needs 998 + 55 = 1053 and fits. An exact fit counts as fitting.
TEST(Scaling, AWindowPresetTheDesktopCannotHoldGivesWayToTheLargestThatFits) {
    struct Case {
        const char* name;
        int wanted, usableW, usableH, extraW, extraH;
        int expected;
    };
    const int frameW = 10, frameH = 30 + 5 + Bar;  // side borders; title bar, bottom border and menu bar
    const Case cases[] = {
        {"2x on 1920x1080", 2, 1920, 1080, frameW, frameH, 2},
        {"4x on 1920x1080", 4, 1920, 1080, frameW, frameH, 2},
        {"3x on 2560x1600", 3, 2560, 1600, frameW, frameH, 3},
        {"4x on 3840x2160", 4, 3840, 2160, frameW, frameH, 4},
        {"2x on 1024x768", 2, 1024, 768, frameW, frameH, 1},
        {"2x exactly fits", 2, 960, 998 + Bar, 0, Bar, 2},
        {"2x one row short", 2, 960, 997 + Bar, 0, Bar, 1},
        {"2x one column short", 2, 959, 998 + Bar, 0, Bar, 1},
        {"1x on a desktop too small even for it", 1, 400, 300, frameW, frameH, 1},
        {"0, as old option files hold", 0, 3840, 2160, 0, Bar, 1},
        {"5, out of range", 5, 3840, 2160, 0, Bar, 1},
        {"-1, out of range", -1, 3840, 2160, 0, Bar, 1},
    };
    for (const Case& c : cases) {
        // Values outside the presets give 1 rather than the nearest preset: 5 yields 1 even on a
        // desktop with room for 4x. 1 is also the floor when nothing fits.
        EXPECT_EQ(PresetThatFits(c.wanted, c.usableW, c.usableH, 480, 499, c.extraW, c.extraH), c.expected) << c.name;
    }
}

TEST(Scaling, TheWholeWindowFrameIncludedIsCentredOnTheUsableDesktop) {
    struct Case {
        const char* name;
        PixelRect usable;
        // The height already includes the menu bar, 499 + 20 = 519, but not the frame, which is
        // passed separately.
        int windowW, windowH;
        FrameBorders frame;
        PixelPoint expected;  // the client area's top-left corner
    };
    // The frame is centred together with the window, then its top and left borders are added. With
    // a title bar of 30 and a bottom border of 5, y is (768 - 519 - 35) / 2 + 30 = 137.
    const Case cases[] = {
        {"no frame", {0, 0, 1024, 768}, 480, 519, {}, {272, 124}},
        {"title bar and borders", {0, 0, 1024, 768}, 480, 519, {30, 5, 5, 5}, {272, 137}},
        {"a panel above", {0, 30, 1920, 1050}, 960, 1018, {28, 0, 0, 0}, {480, 60}},
        {"a second monitor", {1920, 0, 1280, 1024}, 480, 519, {}, {2320, 252}},
        {"bigger than the desktop: title bar stays on it", {0, 0, 1024, 768}, 1440, 1517, {30, 4, 4, 4}, {4, 30}},
    };
    for (const Case& c : cases) {
        // When the window is larger than the desktop, the frame starts at the usable corner
        // instead of a negative position, so the client lands at 4, 30.
        EXPECT_EQ(CentredClientOrigin(c.usable, c.windowW, c.windowH, c.frame), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace nova
