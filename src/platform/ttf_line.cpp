/*
 * Draws a line of UTF-8 text by rendering each glyph alone and joining the coverage into one white
 * surface. The text is split into code points, each glyph gets a pen position from the font's
 * advances and kerning, and SpaceGlyphsApart turns the placed bitmaps into a single alpha map. The
 * font's bold style is switched off while this runs and put back afterwards, so the font must not
 * be used elsewhere in the meantime.
 */
#include "platform/ttf_line.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/glyph_spacing.h"

namespace nova {

namespace {

constexpr char32_t Unknown = 0xFFFD;  // what SDL2_ttf draws for a broken sequence

// Decodes UTF-8 without ever failing: a broken or cut-off sequence gives Unknown and moves on by
// one byte, so C3 41 gives Unknown and then the letter A.
std::vector<char32_t> CodePoints(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(Unknown);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload, and each further byte adds six bits: C3 A9 gives
        // 3, then 3 * 64 + 0x29 = 0xE9.
        char32_t c = extra == 0 ? b : static_cast<char32_t>(b & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra && ok; ++k) {
            const auto t = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            ok = (t & 0xC0) == 0x80;
            c = (c << 6) | (t & 0x3F);
        }
        out.push_back(ok ? c : Unknown);
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

// The glyph as the face draws it alone, thickened to the right by `bold` columns.
bool GlyphOf(TTF_Font* font, char32_t c, int bold, GlyphBitmap& out) {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minX, &maxX, &minY, &maxY, &advance) != 0) return false;
    SDL_Surface* drawn = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
    if (!drawn) return false;
    SDL_Surface* argb = drawn;  // SDL2_ttf's blended glyphs come as ARGB8888 already
    if (drawn->format->format != SDL_PIXELFORMAT_ARGB8888) {
        argb = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(drawn);
        if (!argb) return false;
    }
    out.Left = std::min(minX, 0);  // a glyph's own drawing starts left of its pen only by that much
    out.Width = argb->w + bold;
    out.Height = argb->h;
    out.Alpha.assign(static_cast<std::size_t>(out.Width) * out.Height, 0);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                            static_cast<std::ptrdiff_t>(y) * argb->pitch);
        uint8_t* line = out.Alpha.data() + static_cast<std::size_t>(y) * out.Width;
        for (int x = 0; x < argb->w; ++x) {
            const auto a = static_cast<uint8_t>(row[x] >> 24);
            // Each pixel is spread over itself and the next `bold` columns, the strongest alpha
            // winning; Width has `bold` extra columns, so x + k stays inside the row.
            for (int k = 0; k <= bold; ++k) line[x + k] = std::max(line[x + k], a);
        }
    }
    SDL_FreeSurface(argb);
    return true;
}

}  // namespace

SDL_Surface* RenderSpacedLine(TTF_Font* font, const char* utf8, int size) {
    const int style = TTF_GetFontStyle(font);
    // Cleared before anything is measured, so that metrics and drawing both leave out SDL2_ttf's
    // own bold.
    if (style & TTF_STYLE_BOLD) TTF_SetFontStyle(font, style & ~TTF_STYLE_BOLD);
    const int bold = BoldColumns(size);
    const bool kerning = TTF_GetFontKerning(font) != 0;
    std::vector<GlyphBitmap> glyphs;
    int pen = 0;
    char32_t previous = 0;
    for (char32_t c : CodePoints(utf8)) {
        if (kerning && previous != 0)
            pen += TTF_GetFontKerningSizeGlyphs32(font, static_cast<Uint32>(previous), static_cast<Uint32>(c));
        previous = c;
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minX, &maxX, &minY, &maxY, &advance) != 0) continue;
        GlyphBitmap glyph;
        // A blank such as a space has no ink and adds no bitmap, but its advance below still moves
        // the pen.
        if (maxX > minX && GlyphOf(font, c, bold, glyph)) {
            glyph.Pen = pen;
            glyphs.push_back(std::move(glyph));
        }
        pen += advance;
    }
    const LineCoverage line = SpaceGlyphsApart(glyphs, pen + bold, TTF_FontHeight(font));
    // Put back ahead of the returns below, so the caller's font keeps its style even when nothing
    // is drawn.
    if (style & TTF_STYLE_BOLD) TTF_SetFontStyle(font, style);
    if (line.Width <= 0 || line.Height <= 0) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, line.Width, line.Height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    for (int y = 0; y < line.Height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + static_cast<std::ptrdiff_t>(y) * out->pitch);
        const uint8_t* alpha = line.Alpha.data() + static_cast<std::size_t>(y) * line.Width;
        // Colour is white even where alpha is 0, and only the top byte varies: a coverage of 128
        // gives 0x80FFFFFF.
        for (int x = 0; x < line.Width; ++x) row[x] = (static_cast<uint32_t>(alpha[x]) << 24) | 0xFFFFFFu;
    }
    return out;
}

}  // namespace nova
