// The rectangle packer and glyph rasteriser the menu bar's font atlas is made with, compiled
// into the game: Debian's ImGui takes them from the shared libstb, which would otherwise be one
// more library loaded (and kept resident) at every start for a few functions. The packer comes
// first, so the rasteriser uses it rather than its own stand-in.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
