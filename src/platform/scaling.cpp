/*
 * Computes in whole pixels where the picture and its window go. FitClientArea places the client
 * area in the window, and PlacePicture takes that rectangle to place the picture inside it.
 * PresetThatFits and CentredClientOrigin deal with the window on the desktop instead. Nothing is
 * kept between calls.
 */
#include "platform/scaling.h"

#include <algorithm>
#include <cstdint>

namespace nova {

namespace {
constexpr int MinPreset = 1, MaxPreset = 4;

// The 64-bit product cannot overflow, and the division drops the fraction.
int Scaled(int value, int64_t num, int64_t den) { return static_cast<int>(value * num / den); }
}  // namespace

PixelRect FitClientArea(const PixelRect& area, int clientW, int clientH) {
    if (area.W <= 0 || area.H <= 0 || clientW <= 0 || clientH <= 0) return {area.X, area.Y, 0, 0};
    // The tighter side decides: 480x499 in 1000x1100 gives min(2, 2) = 2, so 960x998 placed at
    // offset 20, 51.
    const int whole = std::min(area.W / clientW, area.H / clientH);
    int w = 0, h = 0;
    if (whole >= 1) {
        w = clientW * whole;
        h = clientH * whole;
    } else if (static_cast<int64_t>(area.W) * clientH <= static_cast<int64_t>(area.H) * clientW) {
        // The test compares the two shapes by cross-multiplying, without rounding. For 480x499 in
        // 240x400, 119760 <= 192000, so w = 240 and h = 499 * 240 / 480 = 249.
        w = area.W;  // narrower than the client area's shape: the width decides
        h = std::max(1, Scaled(clientH, area.W, clientW));
    } else {
        h = area.H;
        w = std::max(1, Scaled(clientW, area.H, clientH));
    }
    return {area.X + (area.W - w) / 2, area.Y + (area.H - h) / 2, w, h};
}

PixelRect PlacePicture(const PixelRect& fitted, int clientW, int clientH, int originX, int originY, int size) {
    if (fitted.W <= 0 || fitted.H <= 0 || clientW <= 0 || clientH <= 0) return {fitted.X, fitted.Y, 0, 0};
    // One ratio for both sides keeps the picture square where a shrunk client area's sides
    // were rounded apart.
    const int side = Scaled(size, fitted.W, clientW);
    return {fitted.X + Scaled(originX, fitted.W, clientW), fitted.Y + Scaled(originY, fitted.H, clientH), side, side};
}

int PresetThatFits(int wanted, int usableW, int usableH, int clientW, int clientH, int extraW, int extraH) {
    if (wanted < MinPreset || wanted > MaxPreset) return MinPreset;
    for (int preset = wanted; preset > MinPreset; --preset) {
        if (clientW * preset + extraW <= usableW && clientH * preset + extraH <= usableH) return preset;
    }
    return MinPreset;
}

PixelPoint CentredClientOrigin(const PixelRect& usable, int windowW, int windowH, const FrameBorders& frame) {
    const int outerW = windowW + frame.Left + frame.Right;
    const int outerH = windowH + frame.Top + frame.Bottom;
    // The max keeps an oversized window at the left and top edge of the usable area instead of
    // starting before it.
    const int left = usable.X + std::max(0, (usable.W - outerW) / 2);
    const int top = usable.Y + std::max(0, (usable.H - outerH) / 2);
    return {left + frame.Left, top + frame.Top};
}

}  // namespace nova
