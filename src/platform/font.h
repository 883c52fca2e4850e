#pragma once
// The game's font: a proportional, Japanese-capable sans serif found through fontconfig and
// rasterised with SDL2_ttf. Needs no window, so the headless platform draws real text too.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nova {

// A stretch of one row whose coverage is not 0 (the only pixels a text paints); a solid stretch
// is fully covered (255 throughout), the others lie along the glyphs' soft edges.
struct CoverageRun {
    int Y = 0, X = 0, Length = 0;
    bool Solid = false;
};

// Columns [From, To) of row Y hold every pixel a text paints in that row.
struct CoveredRow {
    int Y = 0, From = 0, To = 0;
};

// Coverage of one rendered line: 0 = background, 255 = full glyph; the cell's top-left is (0, 0).
struct TextCoverage {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Alpha;     // Width x Height, row by row
    std::vector<CoverageRun> Runs;  // the covered stretches, row by row, left to right
    std::vector<CoveredRow> Rows;   // each row's extent, from Runs (IndexRows): what drawing walks
};

// Fills `Rows` from `Runs`, once per rendered text rather than at every drawing of it.
inline void IndexRows(TextCoverage& text) {
    text.Rows.clear();
    for (const CoverageRun& run : text.Runs) {
        if (!text.Rows.empty() && text.Rows.back().Y == run.Y)
            text.Rows.back().To = run.X + run.Length;
        else
            text.Rows.push_back({run.Y, run.X, run.X + run.Length});
    }
}

class FontRasterizer {
public:
    FontRasterizer();
    ~FontRasterizer();
    FontRasterizer(const FontRasterizer&) = delete;
    FontRasterizer& operator=(const FontRasterizer&) = delete;

    bool Available() const;  // false when no usable font was found: texts then use the bitmap face
    // Bold text with an em height of `size` pixels; results are cached by (text, size, italic).
    // The reference stays valid until the next call of Render.
    const TextCoverage& Render(std::string_view utf8, int size, bool italic);
    bool HasGlyph(char32_t codePoint) const;
    std::string FontFile() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace nova
