#pragma once
// The game's own small bitmap face, built in: what texts are drawn with when no system font can
// be found, so that the title, the HUD and the ranking stay readable. Digits, Latin letters
// (small ones drawn as capitals) and the signs the screens use; full-width forms are drawn as
// their half-width letters, and anything else as '?'.
#include <string_view>

#include "platform/font.h"

namespace nova {

// One line of text at an em height of `size` pixels: blocky, fully covered pixels.
TextCoverage RenderBitmapText(std::string_view utf8, int size, bool italic);
// True for the code points the face draws as themselves (not as '?').
bool BitmapFaceHasGlyph(char32_t codePoint);

}  // namespace nova
