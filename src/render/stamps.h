#pragma once
// The four drawing operations. Each works on the clipped destination rectangle (x, y, w, h) with a
// source rectangle of the same size at (sx, sy); bitwise over all 24 bits of each pixel.
#include "render/image.h"

namespace nova {

// dst |= mask, then dst &= sheet (white-ground sheets: enemies, shots, the ship)
void StampWhiteGround(Image& dst, int x, int y, int w, int h, const Image& sheet, const Image& mask,
                      int sx, int sy);
// dst &= mask, then dst ^= sheet (black-ground sheets: effects, labels, the charge glow)
void StampBlackGround(Image& dst, int x, int y, int w, int h, const Image& sheet, const Image& mask,
                      int sx, int sy);
// dst |= mask: the shape in solid white
void StampSilhouette(Image& dst, int x, int y, int w, int h, const Image& mask, int sx, int sy);
// dst = src
void PlainCopy(Image& dst, int x, int y, int w, int h, const Image& src, int sx, int sy);

void ClearImage(Image& img);  // to black
// Filled and outlined boxes between two corners, both inclusive, in a palette colour.
void FillBox(Image& dst, int x1, int y1, int x2, int y2, uint32_t rgb);
void OutlineBox(Image& dst, int x1, int y1, int x2, int y2, uint32_t rgb);

}  // namespace nova
