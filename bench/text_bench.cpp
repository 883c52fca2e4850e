// What a text costs the first time it is drawn (every new score, for instance): the line laid out
// glyph by glyph with its letters kept apart, against SDL2_ttf drawing the whole line at once with
// its own bold. Both in one process, on the same face and texts; compare the two.
#include <benchmark/benchmark.h>

#include <SDL_ttf.h>

#include <string>

#include "platform/font.h"
#include "platform/ttf_line.h"

namespace nova {
namespace {

struct Face {
    TTF_Font* Font = nullptr;
    explicit Face(int style) {
        TTF_Init();
        FontRasterizer found;
        if (found.Available())
            Font = TTF_OpenFontIndexDPI(found.FontFile().c_str(), 20, 0, 66, 72);  // as the game opens it
        if (Font) TTF_SetFontStyle(Font, style);
    }
    ~Face() {
        if (Font) TTF_CloseFont(Font);
        TTF_Quit();
    }
};

std::string ScoreText(int n) { return "SCORE " + std::to_string(10000 + n % 20000); }

void BM_NewTextWholeLineSdlBold(benchmark::State& state) {
    Face face(TTF_STYLE_BOLD | TTF_STYLE_ITALIC);
    if (!face.Font) return state.SkipWithError("no font");
    int n = 0;
    for (auto _ : state) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(face.Font, ScoreText(n++).c_str(), SDL_Color{255, 255, 255, 255});
        benchmark::DoNotOptimize(s);
        SDL_FreeSurface(s);
    }
}
BENCHMARK(BM_NewTextWholeLineSdlBold);

void BM_NewTextLettersApart(benchmark::State& state) {
    Face face(TTF_STYLE_ITALIC);
    if (!face.Font) return state.SkipWithError("no font");
    int n = 0;
    for (auto _ : state) {
        SDL_Surface* s = RenderSpacedLine(face.Font, ScoreText(n++).c_str(), 20);
        benchmark::DoNotOptimize(s);
        SDL_FreeSurface(s);
    }
}
BENCHMARK(BM_NewTextLettersApart);

}  // namespace
}  // namespace nova
