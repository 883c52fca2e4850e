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

    // Where each sheet's stamps change anything, so that they skip the ground (FindSheetShapes).
    struct Shapes {
        SheetShape PL;
        std::array<SheetShape, 8> EN;
        std::array<SheetShape, 13> TOKUWhite, TOKUBlack;  // shots are white-ground, effects black
    } Shape;
};

// Fills in the shapes of every sheet; call again after changing a sheet (a stale shape is
// ignored where the sizes differ, but would skip changed pixels).
void FindSheetShapes(SpriteSheets& sheets);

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

}  // namespace nova
