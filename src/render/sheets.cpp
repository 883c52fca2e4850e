// placeholder until the sprite sheets are built
#include "render/sheets.h"
namespace nova {
std::shared_ptr<const SpriteSheets> LoadSpriteSheets() { return std::make_shared<SpriteSheets>(); }
}  // namespace nova
