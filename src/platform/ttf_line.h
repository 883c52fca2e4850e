#pragma once
// One line of text from SDL2_ttf, laid out glyph by glyph so that no two letters touch
// (glyph_spacing.h), with a lighter synthetic bold than SDL2_ttf's own.
#include <SDL_ttf.h>

namespace nova {

// The line `utf8` in `font` at an em height of `size` pixels, white on transparent (ARGB8888), bold;
// nullptr when nothing could be drawn. The font's own bold style, if set, is not used for it.
SDL_Surface* RenderSpacedLine(TTF_Font* font, const char* utf8, int size);

}  // namespace nova
