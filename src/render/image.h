#pragma once
// A picture held as 0x00RRGGBB pixels, row by row. Both surfaces and every sprite sheet use it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nova {

struct Image {
    int Width = 0;   // pixels
    int Height = 0;  // pixels
    std::vector<uint32_t> Pixels;

    Image() = default;
    Image(int width, int height, uint32_t fill = 0)
        : Width(width), Height(height), Pixels(static_cast<std::size_t>(width) * height, fill) {}

    uint32_t& At(int x, int y) { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
    uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
    bool Empty() const { return Pixels.empty(); }
};

constexpr int SurfaceSize = 480;  // DISPLAY and MSCREEN are 480 x 480 pixels

}  // namespace nova
