#pragma once
// Every sprite sheet and mask, decoded once at start-up from the pictures built into the program.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "render/image.h"
#include "render/stamps.h"

namespace nova {

struct SpriteSheets {
    Image PL, PLM;                  // the fighter, 3 cells of 32 x 32 (level, right, left)
    std::array<Image, 8> EN, ENM;   // enemies, element = Sprite; [0] is empty
    std::array<Image, 13> TOKU, TOKUM;  // shots, effects, labels; [0] is empty
    Image HAI3;                     // the logo, 310 x 65, plain copy

    // Each sheet's shape (FindSheetShape): the stamps draw from it alone, skipping the ground.
    struct Shapes {
        SheetShape PL;
        std::array<SheetShape, 8> EN;
        std::array<SheetShape, 13> TOKU;  // shots stamp them on white ground, effects on black
    } Shape;
};

// Fills in the shapes of every sheet; call again after changing a sheet (a stale shape is
// ignored where the sizes differ, but would stamp the old pixels).
void FindSheetShapes(SpriteSheets& sheets);

// Whether the stamps of `sheet` draw from `shape` alone: it was made for a sheet of this size,
// or the sheet's pictures were let go once it was made (LoadDrawingSheets).
bool ShapeStandsIn(const SheetShape& shape, const Image& sheet);

// The stamps of one sheet of SpriteSheets: from its shape where that stands in for the
// pictures, else from the pictures over the whole rectangle.
void StampSheetWhiteGround(Image& dst, int x, int y, int w, int h, const Image& sheet, const Image& mask,
                           const SheetShape& shape, int sx, int sy);
void StampSheetBlackGround(Image& dst, int x, int y, int w, int h, const Image& sheet, const Image& mask,
                           const SheetShape& shape, int sx, int sy);
void StampSheetSilhouette(Image& dst, int x, int y, int w, int h, const Image& sheet, const Image& mask,
                          const SheetShape& shape, int sx, int sy);

// One picture file: its name without ".png" ("PL", "ENM3", "TOKU12", "HAI3") and its bytes.
struct SheetPicture {
    std::string_view Name;
    std::span<const uint8_t> Png;
};

// The pictures of src/render/sheets/, built into the program (generated at build time).
std::span<const SheetPicture> EmbeddedSheetPictures();

// Decodes the named pictures into their sheets. A picture with an unknown name or that does not
// decode is skipped; every sheet without a picture stays empty (it then draws nothing).
std::shared_ptr<SpriteSheets> DecodeSpriteSheets(std::span<const SheetPicture> pictures);

// The built-in pictures, decoded at the first call (from any thread) and shared from then on.
std::shared_ptr<const SpriteSheets> LoadSpriteSheets();

// The built-in sheets as the game draws them: the shapes of every sheet, the logo and the
// ship's pictures (small). The enemies', shots' and effects' pictures are let go as soon as
// their shape is made (a shape holds all the stamps need of them; about 1.4 MB less), except
// where a sheet has no shape (FindSheetShape). Decoded at the first call (from any thread) and
// shared from then on.
std::shared_ptr<const SpriteSheets> LoadDrawingSheets();

}  // namespace nova
