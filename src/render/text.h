#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "render/image.h"

namespace nova {
struct Game;

// One line of text, bold, em height `size` pixels, Palette16 `colour`, top-left at (x, y);
// italic when `italic` is 1. Only glyph pixels are painted.
void DrawText(Game& g, Image& target, std::string_view utf8, int size, int colour, int x, int y,
              int italic);

std::string SignedNumberText(double v);       // " 3", "-3", " 1500"
std::string ZeroPadded(int value, int digits);  // "00300"
}  // namespace nova
