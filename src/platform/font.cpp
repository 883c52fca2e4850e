// placeholder until the font is built
#include "platform/font.h"
namespace nova {
struct FontRasterizer::Impl { TextCoverage empty; };
FontRasterizer::FontRasterizer() : impl_(std::make_unique<Impl>()) {}
FontRasterizer::~FontRasterizer() = default;
bool FontRasterizer::Available() const { return false; }
const TextCoverage& FontRasterizer::Render(std::string_view, int, bool) { return impl_->empty; }
bool FontRasterizer::HasGlyph(char32_t) const { return false; }
std::string FontRasterizer::FontFile() const { return {}; }
}  // namespace nova
