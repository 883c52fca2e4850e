#pragma once
// A picture held as 0x00RRGGBB pixels, row by row. Both surfaces and every sprite sheet use it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace nova {

struct DrawAccess;  // the drawing operations' way in (render/damage.h)

// The pixels of a picture, with a vector's interface, and a record of where they may be other
// than black (per row, one bit per 16-pixel stretch of columns). The drawing operations keep
// the record exact enough to clear only what was drawn. Anything else that can write (every
// non-const access: data(), begin(), operator[], assignment) marks the whole picture as drawn
// on, so a pixel poked by hand is always cleared. Reading through const access leaves the
// record as it is. A pointer or iterator taken for writing must not be kept past the next
// drawing operation on the picture, nor past a copy of the picture.
//
// Copies share one store of pixels until either side writes (a whole-surface copy at the end
// of every frame costs nothing). A picture that has to clear a store it shares takes a store of
// its own instead, and keeps the shared one to reuse once nobody else shows it.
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

    PixelBuffer() : store_(std::make_shared<Store>()) {}
    PixelBuffer(std::size_t count, uint32_t fill) : store_(std::make_shared<Store>()) {
        store_->pixels.assign(count, fill);
        store_->everything = fill != 0;
    }
    PixelBuffer(std::initializer_list<uint32_t> values) : store_(std::make_shared<Store>()) {
        store_->pixels = values;
        store_->everything = true;
    }
    // A copy shares the pixels; the spare store stays with its owner.
    PixelBuffer(const PixelBuffer& other) : store_(other.store_) {}
    PixelBuffer& operator=(const PixelBuffer& other) {
        store_ = other.store_;
        return *this;
    }
    PixelBuffer& operator=(std::initializer_list<uint32_t> values) {
        Written() = values;
        return *this;
    }
    PixelBuffer& operator=(const std::vector<uint32_t>& values) {
        Written() = values;
        return *this;
    }
    template <class It>
    void assign(It first, It last) {
        Written().assign(first, last);
    }
    void assign(std::size_t count, uint32_t value) { Written().assign(count, value); }

    std::size_t size() const { return store_->pixels.size(); }
    bool empty() const { return store_->pixels.empty(); }
    const uint32_t* data() const { return Read().data(); }
    const_iterator begin() const { return Read().begin(); }
    const_iterator end() const { return Read().end(); }
    const_iterator cbegin() const { return Read().cbegin(); }
    const_iterator cend() const { return Read().cend(); }
    const uint32_t& operator[](std::size_t i) const { return Read()[i]; }
    const std::vector<uint32_t>& Values() const { return Read(); }

    uint32_t* data() { return Written().data(); }
    iterator begin() { return Written().begin(); }
    iterator end() { return Written().end(); }
    uint32_t& operator[](std::size_t i) { return Written()[i]; }

    friend bool operator==(const PixelBuffer& a, const PixelBuffer& b) {
        return a.store_ == b.store_ || a.Read() == b.Read();
    }
    friend bool operator==(const PixelBuffer& a, const std::vector<uint32_t>& b) { return a.Read() == b; }

private:
    friend struct DrawAccess;
    friend struct Image;
    struct Store {
        std::vector<uint32_t> pixels;
        // Per row, bit c set: columns [16c, 16c + 16) may hold pixels other than black. Holds
        // nothing (the whole picture counts) until the picture is first cleared.
        std::vector<uint32_t> rowChunks;
        bool everything = false;  // written outside the drawing operations: any pixel may be set
        // A screen's group of texts (render/text.h), so that the next frame drawn in this store
        // can leave it standing where nothing else was drawn over or under it. Per row, like
        // rowChunks; kept while the record is.
        struct TextGroup {
            std::string key;               // the group drawn since the last clear, or none
            std::vector<uint32_t> chunks;  // where it drew
            std::vector<uint32_t> others;  // where anything else was drawn since the last clear
            // From the frame before: where the store still holds that group alone, uncleared,
            // until this frame's group is drawn (the same: left standing; else cleared) or
            // anything else is drawn there first (cleared first).
            std::string keptKey;
            std::vector<uint32_t> kept;
            std::vector<uint32_t> footprint;  // where that group drew, kept or not
            // Each of its texts' box on the picture (left, top, right, bottom; empty when
            // off it), kept while the same group is drawn: a text left standing whole is then
            // passed over without being looked up at all.
            std::vector<std::array<int, 4>> boxes;
            bool pending = false;
            int width = 0;
        } group;
    };
    // Clears what is left standing of the last frame's group of texts, when nothing claimed it.
    static void SettleKeptTexts(Store& s);
    const std::vector<uint32_t>& Read() const {
        if (store_->group.pending) SettleKeptTexts(*store_);
        return store_->pixels;
    }
    // A black picture of `rows` rows: nothing drawn yet.
    PixelBuffer(std::size_t count, uint32_t fill, int rows) : PixelBuffer(count, fill) {
        if (fill == 0 && rows > 0) store_->rowChunks.assign(static_cast<std::size_t>(rows), 0);
    }
    // The store, made this picture's own first, its pixels as they were.
    Store& Own() {
        if (store_.use_count() > 1) {
            std::shared_ptr<Store> mine = TakeSpare();
            *mine = *store_;  // reuses the spare's memory
            spare_ = std::move(store_);
            store_ = std::move(mine);
        }
        return *store_;
    }
    // A store nobody else holds: the spare when that is free again, else a new one.
    std::shared_ptr<Store> TakeSpare() {
        if (spare_ && spare_.use_count() == 1) return std::move(spare_);
        return std::make_shared<Store>();
    }
    std::vector<uint32_t>& Written() {
        Store& s = Own();
        if (s.group.pending) SettleKeptTexts(s);
        s.everything = true;
        return s.pixels;
    }
    std::shared_ptr<Store> store_;  // never empty
    std::shared_ptr<Store> spare_;  // given up while shared; reused once only this picture holds it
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
