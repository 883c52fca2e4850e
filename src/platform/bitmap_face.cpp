/*
 * Turns UTF-8 text into a coverage bitmap and a list of horizontal runs, using a built-in face of
 * 5 by 7 pixels. RenderBitmapText decodes one code point at a time, folds full-width forms to
 * ASCII, looks up each glyph and enlarges it by a whole factor into the bitmap. The runs are then
 * read back from the finished bitmap, so both describe the same pixels. BitmapFaceHasGlyph shares
 * the folding and the lookup, so it tells which characters are drawn without the '?' substitute.
 * Nothing is kept between calls.
 */
#include "platform/bitmap_face.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace nova {

namespace {

constexpr int GlyphWidth = 5, GlyphHeight = 7;  // cells of the face's pixels
constexpr int MaxLineWidth = 480;                // pixels: the width of the screen

// Each entry needs GlyphHeight strings of GlyphWidth characters: the renderer indexes all of them
// without checking for a missing row or a short one.
struct Glyph {
    char Ascii;
    std::array<const char*, GlyphHeight> Rows;  // '#' drawn, '.' left
};

// Drawn for this game: square capitals with round corners, digits of the same height.
constexpr Glyph Glyphs[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'"', {".#.#.", ".#.#.", ".....", ".....", ".....", ".....", "....."}},
    {'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."}},
    {'$', {"..#..", ".####", "#.#..", ".###.", "..#.#", "####.", "..#.."}},
    {'%', {"##..#", "##..#", "...#.", "..#..", ".#...", "#..##", "#..##"}},
    {'&', {".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"}},
    {'\'', {"..#..", "..#..", ".....", ".....", ".....", ".....", "....."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'*', {".....", "..#..", "#.#.#", ".###.", "#.#.#", "..#..", "....."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {';', {".....", ".##..", ".##..", ".....", ".##..", "..#..", ".#..."}},
    {'<', {"...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#."}},
    {'=', {".....", ".....", "#####", ".....", "#####", ".....", "....."}},
    {'>', {".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'@', {".###.", "#...#", "#.###", "#.#.#", "#.###", "#....", ".####"}},
    {'[', {".###.", ".#...", ".#...", ".#...", ".#...", ".#...", ".###."}},
    {'\\', {"#....", "#....", ".#...", "..#..", "...#.", "....#", "....#"}},
    {']', {".###.", "...#.", "...#.", "...#.", "...#.", "...#.", ".###."}},
    {'^', {"..#..", ".#.#.", "#...#", ".....", ".....", ".....", "....."}},
    {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
};

const Glyph* Find(char32_t c) {
    // The face has capitals only, so small letters share their shapes: 'b' is looked up as 'B'.
    if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
    for (const Glyph& g : Glyphs)
        if (static_cast<char32_t>(static_cast<unsigned char>(g.Ascii)) == c) return &g;
    return nullptr;
}

// Full-width forms of the name-entry grid as the ASCII they stand for; the ideographic space
// as a space.
char32_t HalfWidth(char32_t c) {
    // The full-width block follows ASCII order from '!' on, so one offset serves all: 0xFF21
    // becomes 0x41, 'A'. The result may still lack a glyph, as '~' does.
    if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFF01 + 0x21;
    if (c == 0x3000) return ' ';
    return c;
}

// The next code point of UTF-8 text; a broken sequence is one '?' per byte.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80) {
        ++i;
        return b;
    }
    // The lead byte's top bits give the number of bytes that follow: 110 means one, 1110 two,
    // 11110 three. Anything else, a stray continuation byte included, gives -1.
    const int extra = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    // The last byte needed is at i + extra, so a sequence cut off by the end of the text is
    // rejected before any byte past it is read.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return U'?';
    }
    // The shifted mask keeps just the payload of the lead byte: 0x1F for one following byte, 0x0F
    // for two, 0x07 for three.
    char32_t c = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the bytes after it are decoded afresh: 0xE3
            // followed by "AB" gives '?', 'A', 'B'.
            ++i;
            return U'?';
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return c;
}

}  // namespace

bool BitmapFaceHasGlyph(char32_t codePoint) {
    const char32_t c = HalfWidth(codePoint);
    // The space is tested apart because it has no entry in Glyphs; the renderer skips it in the
    // same way.
    return c == ' ' || Find(c) != nullptr;
}

TextCoverage RenderBitmapText(std::string_view utf8, int size, bool italic) {
    TextCoverage out;
    if (utf8.empty() || size < 1) return out;
    std::u32string text;
    // Whole face pixels only, so every stroke stays sharp; the glyphs sit in the middle of an
    // em-high line, with one face pixel between letters.
    const int scale = std::max(1, size / (GlyphHeight + 2));
    // At size 18 the scale is 18 / 9 = 2 and the advance 12, so at most 480 / 12 + 1 = 41 letters
    // are kept.
    const int advance = (GlyphWidth + 1) * scale;
    // Letters past the right edge of the screen are never seen: a long name costs no more.
    const std::size_t mostLetters = static_cast<std::size_t>(MaxLineWidth / advance + 1);
    // NextCodePoint moves i itself, by at least one byte even on broken input, so the loop always
    // ends.
    for (std::size_t i = 0; i < utf8.size() && text.size() < mostLetters;) text += HalfWidth(NextCodePoint(utf8, i));

    const int slant = italic ? scale * 2 : 0;  // the top row leans this far right
    // The slant is added once for the whole line, which leaves room for the last letter's top row
    // to lean without running into the next line of pixels.
    out.Width = static_cast<int>(text.size()) * advance + slant;
    // Sizes below 7 still get a full 7 pixel high glyph, so the bitmap can be taller than the size
    // asked for.
    out.Height = std::max(size, GlyphHeight * scale);
    out.Alpha.assign(static_cast<std::size_t>(out.Width) * out.Height, 0);
    const int top = (out.Height - GlyphHeight * scale) / 2;

    for (std::size_t n = 0; n < text.size(); ++n) {
        if (text[n] == ' ') continue;
        const Glyph* glyph = Find(text[n]);
        // The table has a '?', so glyph is never null below this line.
        if (!glyph) glyph = Find('?');
        for (int row = 0; row < GlyphHeight; ++row) {
            // The lean falls from the full slant in the top row to 0 in the bottom one. At scale 2
            // the slant is 4 and integer division gives 4, 3, 2, 2, 1, 0, 0.
            const int lean = italic ? slant * (GlyphHeight - 1 - row) / (GlyphHeight - 1) : 0;
            for (int col = 0; col < GlyphWidth; ++col) {
                if (glyph->Rows[static_cast<std::size_t>(row)][col] != '#') continue;
                for (int dy = 0; dy < scale; ++dy) {
                    // Each face pixel becomes a square of scale by scale output pixels, filled one
                    // output row at a time; top centres the glyph in the line's height.
                    uint8_t* line = out.Alpha.data() + static_cast<std::size_t>(top + row * scale + dy) * out.Width;
                    const int x = static_cast<int>(n) * advance + col * scale + lean;
                    std::fill_n(line + x, scale, uint8_t{255});
                }
            }
        }
    }
    // Scanning the finished bitmap joins neighbouring face pixels: the top bar of 'T' at scale 2
    // becomes one run of 10 pixels in each of its two rows, not five short ones. Runs come out
    // from top to bottom and, within a row, from left to right.
    for (int y = 0; y < out.Height; ++y) {
        const uint8_t* line = out.Alpha.data() + static_cast<std::size_t>(y) * out.Width;
        for (int x = 0; x < out.Width;) {
            if (line[x] == 0) {
                ++x;
                continue;
            }
            // The inner loop stops at the first empty pixel or at the row's end, so a run is never
            // empty and never crosses into the next row.
            const int start = x;
            while (x < out.Width && line[x] != 0) ++x;
            out.Runs.push_back({y, start, x - start, true});
        }
    }
    return out;
}

}  // namespace nova
