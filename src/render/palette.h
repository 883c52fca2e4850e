#pragma once
#include <array>
#include <cstdint>

namespace nova {

// The fixed 16 colours of texts, gauge lines and stars (0x00RRGGBB).
constexpr std::array<uint32_t, 16> Palette16 = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

inline uint32_t PaletteColour(int index) { return Palette16[static_cast<unsigned>(index) & 15u]; }

}  // namespace nova
