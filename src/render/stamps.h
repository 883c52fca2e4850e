#pragma once
// The four drawing operations. Each works on the clipped destination rectangle (x, y, w, h) with a
// source rectangle of the same size at (sx, sy); bitwise over all 24 bits of each pixel.
#include <cstdint>
#include <vector>

#include "render/image.h"

namespace nova {

// Where in each row of a sheet a stamp changes anything. Elsewhere the mask and sheet leave the
// destination as it is (white ground: mask black and sheet white; black ground: mask white and
// sheet black), so a stamp given the shape skips those pixels with the same result. A stamp of
// the other kind (a white-ground stamp over a black-ground shape) does what that ground does to
// those pixels, so one shape serves every stamp of its sheet without the pictures. Optional for
// the stamps that take the pictures: an empty shape, or one made for a sheet of another size,
// stamps the whole rectangle.
struct SheetShape {
    struct Span {
        uint16_t From, To;  // columns [From, To)
        uint32_t Packed;    // where the span's pixels start in Mask and Sheet
    };
    std::vector<uint32_t> RowFirst;  // Height + 1 entries: row r's spans are [RowFirst[r], RowFirst[r + 1])
    std::vector<Span> Spans;
    // The mask and sheet pixels of every span, one after the other: a stamp reads them as one
    // dense stream instead of picking a few pixels out of each row of the wide sheets.
    std::vector<uint32_t> Mask, Sheet;
    int Width = 0, Height = 0;  // the sheet's
    bool BlackGround = false;   // what every pixel outside the spans is
    bool Fits(const Image& sheet) const { return RowFirst.size() == static_cast<std::size_t>(sheet.Height) + 1; }
    bool Empty() const { return RowFirst.empty(); }
};
SheetShape FindWhiteGroundShape(const Image& sheet, const Image& mask);
SheetShape FindBlackGroundShape(const Image& sheet, const Image& mask);
// The sheet's shape on whichever ground leaves fewer pixels to stamp: everything any stamp
// needs of the pair. Empty when the two differ in size or are empty, or when it would skip
// next to nothing (such a sheet is stamped from its pictures, whole rectangles).
SheetShape FindSheetShape(const Image& sheet, const Image& mask);

// dst |= mask, then dst &= sheet (white-ground sheets: enemies, shots, the ship)
void StampWhiteGround(Image& dst, int x, int y, int w, int h, const Image& sheet, const Image& mask,
                      int sx, int sy, const SheetShape& whiteShape = {});
// dst &= mask, then dst ^= sheet (black-ground sheets: effects, labels, the charge glow)
void StampBlackGround(Image& dst, int x, int y, int w, int h, const Image& sheet, const Image& mask,
                      int sx, int sy, const SheetShape& blackShape = {});
// dst |= mask: the shape in solid white (the white-ground shape of the sheet covers it)
void StampSilhouette(Image& dst, int x, int y, int w, int h, const Image& mask, int sx, int sy,
                     const SheetShape& whiteShape = {});
// The same three from a sheet's shape alone (FindSheetShape), the source rectangle clipped to
// the shape's size; an empty shape draws nothing.
void StampWhiteGround(Image& dst, int x, int y, int w, int h, const SheetShape& shape, int sx, int sy);
void StampBlackGround(Image& dst, int x, int y, int w, int h, const SheetShape& shape, int sx, int sy);
void StampSilhouette(Image& dst, int x, int y, int w, int h, const SheetShape& shape, int sx, int sy);
// dst = src
void PlainCopy(Image& dst, int x, int y, int w, int h, const Image& src, int sx, int sy);

void ClearImage(Image& img);  // to black
// Filled and outlined boxes between two corners, both inclusive, in a palette colour.
void FillBox(Image& dst, int x1, int y1, int x2, int y2, uint32_t rgb);
void OutlineBox(Image& dst, int x1, int y1, int x2, int y2, uint32_t rgb);

}  // namespace nova
