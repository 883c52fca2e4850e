#pragma once
// Every sprite sheet and mask, decoded once at start-up from the pictures built into the program.
#include <array>
#include <memory>

#include "render/image.h"

namespace nova {

struct SpriteSheets {
    Image PL, PLM;                  // the fighter, 3 cells of 32 x 32 (level, right, left)
    std::array<Image, 8> EN, ENM;   // enemies, element = Sprite; [0] is empty
    std::array<Image, 13> TOKU, TOKUM;  // shots, effects, labels; [0] is empty
    Image HAI3;                     // the logo, 310 x 65, plain copy
};

// Decodes the built-in pictures (the result is immutable and may be shared between games).
std::shared_ptr<const SpriteSheets> LoadSpriteSheets();

}  // namespace nova
