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

// Starts the record of a picture that is all black: nothing drawn. A picture the record cannot
// describe is left counting whole.
void DrawAccess::StartRecord(const Image& img, PixelBuffer::Store& s) {
    if (img.Width <= MaxTrackedWidth && img.Height >= 0 &&
        s.pixels.size() == static_cast<std::size_t>(img.Width) * static_cast<std::size_t>(img.Height)) {
        s.rowChunks.assign(static_cast<std::size_t>(img.Height), 0);
        s.everything = false;
    } else {
        s.everything = true;
    }
}

void DrawAccess::Clear(Image& img) {
    PixelBuffer& p = img.Pixels;
    if (p.store_.use_count() > 1) {
        // Another picture shows these pixels (the screen, after a frame): go on with a store of
        // our own, the one given up the time before when nobody holds it any more.
        std::shared_ptr<PixelBuffer::Store> mine = p.TakeSpare();
        const bool isNew = mine->pixels.size() != p.store_->pixels.size();
        if (isNew) mine->pixels.assign(p.store_->pixels.size(), 0);
        p.spare_ = std::move(p.store_);
        p.store_ = std::move(mine);
        if (isNew) return StartRecord(img, *p.store_);
    }
    PixelBuffer::Store& s = *p.store_;
    if (!Tracked(img)) {
        if (!s.pixels.empty()) std::memset(s.pixels.data(), 0, sizeof(uint32_t) * s.pixels.size());
        return StartRecord(img, s);
    }
    uint32_t* pixels = s.pixels.data();
    ForEachStretch(
        img.Width, img.Height, [&](int r) { return unsigned{s.rowChunks[static_cast<std::size_t>(r)]}; },
        [&](std::size_t from, std::size_t to) { std::memset(pixels + from, 0, sizeof(uint32_t) * (to - from)); });
    std::fill(s.rowChunks.begin(), s.rowChunks.end(), uint32_t{0});
}

void DrawAccess::CopyRows(Image& dst, int y, const Image& src, int sy, int rows) {
    if (rows <= 0) return;
    if (y == 0 && sy == 0 && rows == dst.Height && rows == src.Height) {
        dst.Pixels.store_ = src.Pixels.store_;
        return;
    }
    const bool srcTracked = Tracked(src);
    const bool dstTracked = Tracked(dst);
    PixelBuffer::Store& d = dst.Pixels.Own();
    const PixelBuffer::Store& s = *src.Pixels.store_;
    const std::size_t width = static_cast<std::size_t>(dst.Width);
    uint32_t* to = d.pixels.data() + static_cast<std::size_t>(y) * width;
    const uint32_t* from = s.pixels.data() + static_cast<std::size_t>(sy) * width;
    if (srcTracked && dstTracked) {
        const auto dstRow = d.rowChunks.begin() + y;
        const auto srcRow = s.rowChunks.begin() + sy;
        // What the source drew and what the destination held before: elsewhere both are black.
        ForEachStretch(
            dst.Width, rows, [&](int r) { return unsigned{srcRow[r]} | unsigned{dstRow[r]}; },
            [&](std::size_t a, std::size_t b) { std::memcpy(to + a, from + a, sizeof(uint32_t) * (b - a)); });
        std::copy(srcRow, srcRow + rows, dstRow);
        return;
    }
    std::memcpy(to, from, sizeof(uint32_t) * width * static_cast<std::size_t>(rows));
    if (!srcTracked) Mark(dst, 0, y, dst.Width, rows);
}

int DrawAccess::RecordedChunks(const Image& img) {
    if (!Tracked(img)) return (img.Width + ChunkPixels - 1) / ChunkPixels * img.Height;
    int chunks = 0;
    for (uint32_t bits : img.Pixels.store_->rowChunks) chunks += std::popcount(unsigned{bits});
    return chunks;
}

}  // namespace nova
