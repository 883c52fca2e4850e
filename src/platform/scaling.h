#pragma once
// Where the picture goes in a window of any size: the game's client area drawn at the largest
// whole multiple that fits, centred on black, and the window presets (1x to 4x) that fit the
// desktop. Plain arithmetic on pixel counts, so every case can be checked without a window.

namespace nova {

struct PixelRect {
    int X = 0, Y = 0, W = 0, H = 0;  // pixels
    bool operator==(const PixelRect&) const = default;
};

struct PixelPoint {
    int X = 0, Y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// What a window manager draws around a window's client area (title bar included in Top).
struct FrameBorders {
    int Top = 0, Left = 0, Bottom = 0, Right = 0;  // pixels
};

// The client area (`clientW` by `clientH`: 480x499 windowed, the 640x480 display in full screen)
// scaled by the largest whole multiple that fits in `area`, centred in it. When not even 1x fits
// it is shrunk to fit, keeping its shape, so that nothing of the picture is ever cut off. An
// empty area, or an empty client area, gives an empty rectangle.
PixelRect FitClientArea(const PixelRect& area, int clientW, int clientH);

// MSCREEN (a `size` by `size` picture at `originX`, `originY` of the client area) inside the
// client area as `FitClientArea` placed it: origin and size scaled alike.
PixelRect PlacePicture(const PixelRect& fitted, int clientW, int clientH, int originX, int originY, int size);

// The largest preset from 1 to `wanted` whose window (client area times the preset, plus `extraW`
// and `extraH` for the frame and the menu bar, which keep their size) fits the usable desktop;
// 1 when none does. `wanted` outside 1..4 counts as 1.
int PresetThatFits(int wanted, int usableW, int usableH, int clientW, int clientH, int extraW, int extraH);

// Where the client area's top-left corner goes so that the whole window (`windowW` by `windowH`
// inside the frame, plus its borders) is centred on the usable desktop; a window bigger than
// the desktop keeps its title bar on it.
PixelPoint CentredClientOrigin(const PixelRect& usable, int windowW, int windowH, const FrameBorders& frame);

}  // namespace nova
