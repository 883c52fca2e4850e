// Writing a picture to a file, through the build's PNG encoder (stb_image_write).
#include <fstream>

#include "platform/png_decode.h"

namespace nova {

bool SavePng(const Image& image, const std::filesystem::path& file) {
    std::vector<uint8_t> bytes = EncodePng(image);
    if (bytes.empty()) return false;
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

}  // namespace nova
