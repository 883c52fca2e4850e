// PNG pictures through stb_image, on the desktop and in the browser: the sheets built into the
// program are decoded with it at start-up. Compiled in, it costs the game no library of its own.
#include "platform/png_decode.h"

#include <climits>

// Kept to this file (static), apart from any copy of stb a library brings into the process.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace nova {

namespace {
constexpr int MaxPictureSide = 4096;  // pixels; far above any sheet, keeps a bad picture small

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The size is read first, so a picture that claims to be huge is refused before any pixels.
stbi_uc* LoadPng(std::span<const uint8_t> bytes, int wantedChannels, int& w, int& h) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    int channels = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels)) return nullptr;
    if (w <= 0 || h <= 0 || w > MaxPictureSide || h > MaxPictureSide) return nullptr;
    return stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, wantedChannels);
}
}  // namespace

bool DecodePng(std::span<const uint8_t> bytes, Image& out) {
    int w = 0, h = 0;
    stbi_uc* rgb = LoadPng(bytes, 3, w, h);
    if (rgb == nullptr) return false;
    Image img(w, h);
    uint32_t* pixels = img.Pixels.data();
    for (std::size_t i = 0; i < img.Pixels.size(); ++i) {
        const stbi_uc* p = rgb + i * 3;
        pixels[i] = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
    stbi_image_free(rgb);
    out = std::move(img);
    return true;
}

bool DecodePngRgba(std::span<const uint8_t> bytes, RgbaPicture& out) {
    int w = 0, h = 0;
    stbi_uc* rgba = LoadPng(bytes, 4, w, h);
    if (rgba == nullptr) return false;
    out.Width = w;
    out.Height = h;
    out.Bytes.assign(rgba, rgba + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(rgba);
    return true;
}

std::vector<uint8_t> EncodePng(const Image& image) {
    if (image.Empty()) return {};
    std::vector<uint8_t> rgb(image.Pixels.size() * 3);
    for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
        rgb[i * 3] = static_cast<uint8_t>(image.Pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(image.Pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(image.Pixels[i]);
    }
    std::vector<uint8_t> out;
    if (!stbi_write_png_to_func(AppendBytes, &out, image.Width, image.Height, 3, rgb.data(), image.Width * 3))
        return {};
    return out;
}

}  // namespace nova
