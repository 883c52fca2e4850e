#pragma once
// A picture held as 0x00RRGGBB pixels, row by row. Both surfaces and every sprite sheet use it.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace nova {

struct DrawAccess;  // the drawing operations' way in (render/damage.h)

// The pixels of a picture, with a vector's interface, and a record of where they may be other
// than black (per row, one bit per 16-pixel stretch of columns). The drawing operations keep
// the record exact enough to clear and copy only what was drawn. Anything else that can write
// (every non-const access: data(), begin(), operator[], assignment) marks the whole picture as
// drawn on, so a pixel poked by hand is always cleared and copied. Reading through const
// access leaves the record as it is. A pointer or iterator taken for writing must not be kept
// past the next drawing operation on the picture.
class PixelBuffer {
public:
    using value_type = uint32_t;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = uint32_t&;
    using const_reference = const uint32_t&;
    using pointer = uint32_t*;
    using const_pointer = const uint32_t*;
    using iterator = std::vector<uint32_t>::iterator;
    using const_iterator = std::vector<uint32_t>::const_iterator;

    PixelBuffer() = default;
    PixelBuffer(std::size_t count, uint32_t fill) : pixels_(count, fill), everything_(fill != 0) {}
    PixelBuffer(std::initializer_list<uint32_t> values) : pixels_(values), everything_(true) {}
    PixelBuffer& operator=(std::initializer_list<uint32_t> values) {
        pixels_ = values;
        everything_ = true;
        return *this;
    }
    PixelBuffer& operator=(const std::vector<uint32_t>& values) {
        pixels_ = values;
        everything_ = true;
        return *this;
    }
    template <class It>
    void assign(It first, It last) {
        pixels_.assign(first, last);
        everything_ = true;
    }
    void assign(std::size_t count, uint32_t value) {
        pixels_.assign(count, value);
        everything_ = true;
    }

    std::size_t size() const { return pixels_.size(); }
    bool empty() const { return pixels_.empty(); }
    const uint32_t* data() const { return pixels_.data(); }
    const_iterator begin() const { return pixels_.begin(); }
    const_iterator end() const { return pixels_.end(); }
    const_iterator cbegin() const { return pixels_.cbegin(); }
    const_iterator cend() const { return pixels_.cend(); }
    const uint32_t& operator[](std::size_t i) const { return pixels_[i]; }
    const std::vector<uint32_t>& Values() const { return pixels_; }

    uint32_t* data() { return Written().data(); }
    iterator begin() { return Written().begin(); }
    iterator end() { return Written().end(); }
    uint32_t& operator[](std::size_t i) { return Written()[i]; }

    friend bool operator==(const PixelBuffer& a, const PixelBuffer& b) { return a.pixels_ == b.pixels_; }
    friend bool operator==(const PixelBuffer& a, const std::vector<uint32_t>& b) { return a.pixels_ == b; }

private:
    friend struct DrawAccess;
    friend struct Image;
    // A black picture of `rows` rows: nothing drawn yet.
    PixelBuffer(std::size_t count, uint32_t fill, int rows)
        : pixels_(count, fill), rowChunks_(fill == 0 && rows > 0 ? static_cast<std::size_t>(rows) : 0, 0),
          everything_(fill != 0) {}
    std::vector<uint32_t>& Written() {
        everything_ = true;
        return pixels_;
    }
    std::vector<uint32_t> pixels_;
    // Per row, bit c set: columns [16c, 16c + 16) may hold pixels other than black. Holds
    // nothing (the whole picture counts) until the picture is first cleared.
    std::vector<uint32_t> rowChunks_;
    bool everything_ = false;  // written outside the drawing operations: any pixel may be set
};

struct Image {
    int Width = 0;   // pixels
    int Height = 0;  // pixels
    PixelBuffer Pixels;

    Image() = default;
    Image(int width, int height, uint32_t fill = 0)
        : Width(width), Height(height), Pixels(static_cast<std::size_t>(width) * height, fill, height) {}

    uint32_t& At(int x, int y) { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
    uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
    bool Empty() const { return Pixels.empty(); }
};

constexpr int SurfaceSize = 480;  // DISPLAY and MSCREEN are 480 x 480 pixels

}  // namespace nova
