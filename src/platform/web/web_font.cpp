// The game's font in the browser: the packed Japanese face rasterised with stb_truetype behind
// the same interface as the desktop's. Lines are laid out the way the desktop's text engine lays
// them out: whole-pixel advances, a cell one em high with the baseline at the face's ascent,
// bold by widening each glyph, italic by shearing it.
#include "platform/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "platform/glyph_spacing.h"
#include "platform/text_key.h"
#include "platform/web/web_platform.h"

namespace nova {

namespace {

constexpr int MaxTextSize = 480;               // pixels; nothing larger fits the screen
constexpr std::size_t MaxCachedTexts = 1024;   // the score changes often: keep the cache bounded
constexpr double ItalicSlant = 0.2079;         // tan 12 degrees
constexpr float NarrowedWidth = 66.0F / 72.0F;  // the desktop draws IPA PGothic at 66 dpi across, 72 down
constexpr char32_t Replacement = U'?';         // drawn for a character the face lacks

std::string FacePath() { return (WebPlatform::PackFolder() / "font" / "novaray-gothic.ttf").string(); }

// The code points of a UTF-8 text; a byte that starts no valid sequence reads as '?'.
std::u32string CodePoints(std::string_view s) {
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        char32_t cp = extra <= 0 ? c : static_cast<char32_t>(c & (0x3F >> extra));
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto t = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            ok = (t & 0xC0) == 0x80;
            cp = (cp << 6) | (t & 0x3F);
        }
        if (!ok) {
            out += Replacement;
            ++i;
            continue;
        }
        out += cp;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

void FindRuns(TextCoverage& out) {
    for (int y = 0; y < out.Height; ++y) {
        const uint8_t* alpha = out.Alpha.data() + static_cast<std::size_t>(y) * out.Width;
        for (int x = 0; x < out.Width;) {
            if (alpha[x] == 0) { ++x; continue; }
            const bool solid = alpha[x] == 255;
            const int start = x;
            while (x < out.Width && alpha[x] != 0 && (alpha[x] == 255) == solid) ++x;
            out.Runs.push_back({y, start, x - start, solid});
        }
    }
}

}  // namespace

struct FontRasterizer::Impl {
    std::vector<unsigned char> file;
    stbtt_fontinfo face{};
    bool ready = false;
    std::string path;
    std::unordered_map<TextKey, TextCoverage, TextKeyHash, TextKeyEqual> cache;
    TextCoverage empty;

    int Glyph(char32_t cp) const {
        int g = stbtt_FindGlyphIndex(&face, static_cast<int>(cp));
        return g != 0 ? g : stbtt_FindGlyphIndex(&face, static_cast<int>(Replacement));
    }

    TextCoverage Lay(const std::u32string& text, int size, bool italic) const {
        TextCoverage out;
        const float scale = stbtt_ScaleForMappingEmToPixels(&face, static_cast<float>(size));
        // Narrowed as the desktop draws this face, so the widest texts keep their ink on screen.
        const float scaleX = scale * NarrowedWidth;
        // The desktop's hinted advances are those of a whole number of pixels per em across
        // (18 for a 20-pixel text narrowed to 18.33), each rounded to a whole pixel.
        const float advanceScale = scale * std::max(1.0F, std::round(static_cast<float>(size) * NarrowedWidth)) /
                                   static_cast<float>(size);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&face, &ascent, &descent, &gap);
        const int baseline = static_cast<int>(std::lround(ascent * scale));
        const int height = std::max(size, static_cast<int>(std::lround((ascent - descent) * scale)));
        // Bold grows each stroke across and a fortieth of the em down, as the desktop's synthetic
        // bold does; the letters are then kept apart as the desktop keeps them.
        const int bold = BoldColumns(size);
        const int boldDown = static_cast<int>(size / 40);
        const int slant = italic ? static_cast<int>(std::lround(size * ItalicSlant)) : 0;

        std::vector<GlyphBitmap> laid;
        std::vector<unsigned char> bitmap;
        int pen = 0;
        for (char32_t cp : text) {
            const int g = Glyph(cp);
            int advance = 0, lsb = 0;
            stbtt_GetGlyphHMetrics(&face, g, &advance, &lsb);
            const int at = pen;
            pen += static_cast<int>(std::lround(advance * advanceScale));
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetGlyphBitmapBox(&face, g, scaleX, scale, &x0, &y0, &x1, &y1);
            const int w = x1 - x0, h = y1 - y0;
            if (w <= 0 || h <= 0) continue;
            bitmap.assign(static_cast<std::size_t>(w) * h, 0);
            stbtt_MakeGlyphBitmap(&face, bitmap.data(), w, h, w, scaleX, scale, g);
            GlyphBitmap glyph;
            glyph.Pen = at;
            glyph.Left = x0;
            glyph.Width = w + bold + slant;
            glyph.Height = height;
            glyph.Alpha.assign(static_cast<std::size_t>(glyph.Width) * height, 0);
            for (int gy = 0; gy < h; ++gy) {
                for (int d = 0; d <= boldDown; ++d) {
                    const int y = baseline + y0 + gy + d;
                    if (y < 0 || y >= height) continue;
                    // Italic leans the row right in proportion to its height above the cell's foot.
                    const int lean = italic ? static_cast<int>(std::lround((height - 1 - y) * ItalicSlant)) : 0;
                    uint8_t* row = glyph.Alpha.data() + static_cast<std::size_t>(y) * glyph.Width;
                    for (int gx = 0; gx < w; ++gx) {
                        const uint8_t a = bitmap[static_cast<std::size_t>(gy) * w + gx];
                        if (a == 0) continue;
                        for (int b = 0; b <= bold; ++b) {
                            const int x = gx + b + lean;
                            if (x < glyph.Width) row[x] = std::max(row[x], a);
                        }
                    }
                }
            }
            laid.push_back(std::move(glyph));
        }
        if (pen <= 0) return TextCoverage{};
        LineCoverage line = SpaceGlyphsApart(laid, pen + bold + slant, height);
        out.Width = line.Width;
        out.Height = line.Height;
        out.Alpha = std::move(line.Alpha);
        if (out.Width <= 0) return TextCoverage{};
        FindRuns(out);
        return out;
    }
};

FontRasterizer::FontRasterizer() : impl_(std::make_unique<Impl>()) {
    impl_->path = FacePath();
    std::ifstream in(impl_->path, std::ios::binary);
    if (!in) return;
    impl_->file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (impl_->file.empty()) return;
    const int offset = stbtt_GetFontOffsetForIndex(impl_->file.data(), 0);
    impl_->ready = offset >= 0 && stbtt_InitFont(&impl_->face, impl_->file.data(), offset) != 0;
}

FontRasterizer::~FontRasterizer() = default;

bool FontRasterizer::Available() const { return impl_->ready; }

const TextCoverage& FontRasterizer::Render(std::string_view utf8, int size, bool italic) {
    if (!Available() || utf8.empty() || size < 1 || size > MaxTextSize) return impl_->empty;
    if (auto it = impl_->cache.find(TextKeyView{utf8, size, italic}); it != impl_->cache.end()) return it->second;
    if (impl_->cache.size() >= MaxCachedTexts) impl_->cache.clear();
    TextCoverage coverage = impl_->Lay(CodePoints(utf8), size, italic);
    IndexRows(coverage);
    return impl_->cache.emplace(TextKey{std::string(utf8), size, italic}, std::move(coverage)).first->second;
}

bool FontRasterizer::HasGlyph(char32_t codePoint) const {
    return Available() && stbtt_FindGlyphIndex(&impl_->face, static_cast<int>(codePoint)) != 0;
}

std::string FontRasterizer::FontFile() const { return impl_->path; }

}  // namespace nova
