#pragma once
// Laying out one line of text glyph by glyph so that no two letters touch. The game's face is drawn
// narrowed, bold and often italic, and at the HUD's 20 pixels the arms of E, F and T would otherwise
// run into one bar; each glyph is moved right only as far as it takes to keep a clear pixel between
// its ink and the ink before it, so most letters stay exactly where the face puts them.
#include <cstdint>
#include <span>
#include <vector>

namespace nova {

// Coverage from this level up is ink: letters are kept apart at this level.
constexpr uint8_t InkLevel = 64;

struct GlyphBitmap {
    int Pen = 0;   // where the face puts this glyph's pen, pixels from the start of the line
    int Left = 0;  // the bitmap's first column, from the pen
    int Width = 0, Height = 0;  // the bitmap's size; its first row is the line's top
    std::vector<uint8_t> Alpha;  // Width x Height coverage, row by row
};

struct LineCoverage {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Alpha;  // Width x Height, row by row
};

// The line of `height` rows that the glyphs make, in order; `advance` is where the face puts the
// pen after the last glyph (the line is at least that wide, plus what the glyphs were moved). Ink
// left of the first pen widens the line to the left, as the face's own lines do.
LineCoverage SpaceGlyphsApart(std::span<const GlyphBitmap> glyphs, int advance, int height);

// The thickening of synthetic bold at an em height of `size` pixels: whole columns added to the right
// of every stroke, lighter than the usual tenth of the size, which fills the gaps of a narrowed face.
int BoldColumns(int size);

}  // namespace nova
