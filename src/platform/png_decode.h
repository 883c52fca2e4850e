#pragma once
// PNG pictures to and from the game's pixel form (0x00RRGGBB), through stb_image; needs no window.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "render/image.h"

namespace nova {

// False (and `out` untouched) when the bytes are not a PNG picture that can be read.
bool DecodePng(std::span<const uint8_t> bytes, Image& out);
// A picture with its transparency, as bytes R, G, B, A row by row (what a window icon takes).
struct RgbaPicture {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Bytes;
};
// False (and `out` untouched) when the bytes are not a PNG picture that can be read.
bool DecodePngRgba(std::span<const uint8_t> bytes, RgbaPicture& out);
// An empty vector when encoding fails.
std::vector<uint8_t> EncodePng(const Image& image);
bool SavePng(const Image& image, const std::filesystem::path& file);

}  // namespace nova
