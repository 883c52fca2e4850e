#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "render/image.h"

namespace nova {
struct Game;

// One line of text, bold, em height `size` pixels, Palette16 `colour`, top-left at (x, y);
// italic when `italic` is 1. Only glyph pixels are painted.
void DrawText(Game& g, Image& target, std::string_view utf8, int size, int colour, int x, int y,
              int italic);

// One text of a group, as DrawText takes it.
struct TextDraw {
    std::string_view Text;
    int Size, Colour, X, Y, Italic;
};
// A screen's texts drawn together, in order, as DrawText would draw them one by one. Where the
// picture's store still shows exactly this group from the last frame drawn in it, with nothing
// else drawn over or under it there, those parts are left standing instead of cleared and
// drawn again (and a window that copies only what changed can leave them too).
void DrawTextGroup(Game& g, Image& target, std::span<const TextDraw> texts);

std::string SignedNumberText(double v);       // " 3", "-3", " 1500"
std::string ZeroPadded(int value, int digits);  // "00300"
}  // namespace nova
