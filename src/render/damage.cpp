#include "render/damage.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace nova {

namespace {

// Calls `take(from, to)` for each stretch of pixel offsets [from, to) that rows [0, rows) of
// a picture `width` wide mark in `bitsOf(row)`; stretches that meet, as where one row's record
// runs to its end and the next one's starts at column 0, come as one.
template <class BitsOf, class Take>
void ForEachStretch(int width, int rows, BitsOf bitsOf, Take take) {
    constexpr int Chunk = DrawAccess::ChunkPixels;
    std::size_t from = 0, to = 0;
    for (int r = 0; r < rows; ++r) {
        unsigned bits = bitsOf(r);
        const std::size_t rowStart = static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
        while (bits != 0) {
            const int first = std::countr_zero(bits);
            const int length = std::countr_one(bits >> first);
            bits = first + length >= 32 ? 0u : bits & (~0u << (first + length));
            const std::size_t a = rowStart + static_cast<std::size_t>(first * Chunk);
            const std::size_t b = rowStart + static_cast<std::size_t>(std::min((first + length) * Chunk, width));
            if (a == to && to > from) {
                to = b;
                continue;
            }
            if (to > from) take(from, to);
            from = a;
            to = b;
        }
    }
    if (to > from) take(from, to);
}

}  // namespace

void DrawAccess::Clear(Image& img) {
    PixelBuffer& p = img.Pixels;
    if (!Tracked(img)) {
        if (!p.pixels_.empty()) std::memset(p.pixels_.data(), 0, sizeof(uint32_t) * p.pixels_.size());
        // All black now: a picture the record can describe starts keeping it.
        if (img.Width <= MaxTrackedWidth && img.Height >= 0 &&
            p.pixels_.size() == static_cast<std::size_t>(img.Width) * static_cast<std::size_t>(img.Height)) {
            p.rowChunks_.assign(static_cast<std::size_t>(img.Height), 0);
            p.everything_ = false;
        }
        return;
    }
    uint32_t* pixels = p.pixels_.data();
    ForEachStretch(
        img.Width, img.Height, [&](int r) { return unsigned{p.rowChunks_[static_cast<std::size_t>(r)]}; },
        [&](std::size_t from, std::size_t to) { std::memset(pixels + from, 0, sizeof(uint32_t) * (to - from)); });
    std::fill(p.rowChunks_.begin(), p.rowChunks_.end(), uint32_t{0});
}

void DrawAccess::CopyRows(Image& dst, int y, const Image& src, int sy, int rows) {
    if (rows <= 0) return;
    PixelBuffer& d = dst.Pixels;
    const PixelBuffer& s = src.Pixels;
    const std::size_t width = static_cast<std::size_t>(dst.Width);
    uint32_t* to = d.pixels_.data() + static_cast<std::size_t>(y) * width;
    const uint32_t* from = s.pixels_.data() + static_cast<std::size_t>(sy) * width;
    const bool srcTracked = Tracked(src);
    if (srcTracked && Tracked(dst)) {
        const auto dstRow = d.rowChunks_.begin() + y;
        const auto srcRow = s.rowChunks_.begin() + sy;
        // What the source drew and what the destination held before: elsewhere both are black.
        ForEachStretch(
            dst.Width, rows,
            [&](int r) { return unsigned{srcRow[r]} | unsigned{dstRow[r]}; },
            [&](std::size_t a, std::size_t b) { std::memcpy(to + a, from + a, sizeof(uint32_t) * (b - a)); });
        std::copy(srcRow, srcRow + rows, dstRow);
        return;
    }
    std::memcpy(to, from, sizeof(uint32_t) * width * static_cast<std::size_t>(rows));
    if (!srcTracked) {
        Mark(dst, 0, y, dst.Width, rows);
    } else if (y == 0 && rows == dst.Height && dst.Width <= MaxTrackedWidth &&
               d.pixels_.size() == width * static_cast<std::size_t>(dst.Height)) {
        // The whole destination is the source's now, record and all.
        const auto srcRow = s.rowChunks_.begin() + sy;
        d.rowChunks_.assign(srcRow, srcRow + rows);
        d.everything_ = false;
    }
}

int DrawAccess::RecordedChunks(const Image& img) {
    if (!Tracked(img)) return (img.Width + ChunkPixels - 1) / ChunkPixels * img.Height;
    int chunks = 0;
    for (uint32_t bits : img.Pixels.rowChunks_) chunks += std::popcount(unsigned{bits});
    return chunks;
}

}  // namespace nova
