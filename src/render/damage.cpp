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

// Clears chunks `bits` of row `row` of pixels `width` wide.
void ClearChunks(uint32_t* pixels, int width, int row, uint32_t bits) {
    uint32_t* rowStart = pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
    ForEachStretch(
        width, 1, [&](int) { return unsigned{bits}; },
        [&](std::size_t from, std::size_t to) { std::memset(rowStart + from, 0, sizeof(uint32_t) * (to - from)); });
}

}  // namespace

void PixelBuffer::SettleKeptTexts(Store& s) {
    auto& t = s.group;
    t.pending = false;
    for (std::size_t row = 0; row < t.kept.size(); ++row) {
        if (t.kept[row] == 0) continue;
        ClearChunks(s.pixels.data(), t.width, static_cast<int>(row), t.kept[row]);
        t.kept[row] = 0;
    }
}

void DrawAccess::NoteOthers(PixelBuffer::Store& s, int top, int bottom, uint32_t bits) {
    auto& t = s.group;
    for (int row = top; row < bottom; ++row) {
        const auto r = static_cast<std::size_t>(row);
        if (!t.key.empty()) {
            t.others[r] |= bits;  // after the group, over it
        } else if (const uint32_t stale = t.kept[r] & bits; stale != 0) {
            // Before the frame's group: what was left standing there goes first.
            ClearChunks(s.pixels.data(), t.width, row, stale);
            t.kept[r] &= ~stale;
        }
    }
}

DrawAccess::GroupStart DrawAccess::BeginTextGroup(Image& img, const std::string& key) {
    if (!Tracked(img)) return {};
    PixelBuffer::Store& s = img.Pixels.Own();
    auto& t = s.group;
    const auto rows = static_cast<std::size_t>(img.Height);
    if (!t.key.empty() || key.empty()) return {};
    // What was drawn before the group lies under it: those chunks hold more than the group.
    // Chunks still left standing hold the last frame's group alone: kept, or cleared below.
    t.others.resize(rows);
    for (std::size_t r = 0; r < rows; ++r) t.others[r] = s.rowChunks[r] & ~(t.pending ? t.kept[r] : 0u);
    const bool standing = t.pending && t.keptKey == key && t.width == img.Width && t.footprint.size() == rows;
    if (t.pending && !standing) PixelBuffer::SettleKeptTexts(s);
    t.pending = false;
    t.key = key;
    if (!standing) {
        t.chunks.assign(rows, 0);
        return {nullptr, nullptr, true};
    }
    // The same texts cover the same chunks: the record is made whole at once.
    t.chunks = t.footprint;
    for (std::size_t r = 0; r < rows; ++r) s.rowChunks[r] |= t.footprint[r];
    return {t.kept.data(), t.footprint.data(), true};
}

bool DrawAccess::SameTextGroup(const Image& a, const Image& b) {
    if (!Tracked(a) || !Tracked(b) || a.Width != b.Width || a.Height != b.Height) return false;
    const auto& ga = a.Pixels.store_->group;
    const auto& gb = b.Pixels.store_->group;
    const auto rows = static_cast<std::size_t>(a.Height);
    return !ga.key.empty() && ga.key == gb.key && !ga.pending && !gb.pending && ga.chunks.size() == rows &&
           ga.others.size() == rows && gb.chunks.size() == rows && gb.others.size() == rows;
}

uint32_t DrawAccess::SameChunks(const Image& a, const Image& b, int row) {
    const auto& ga = a.Pixels.store_->group;
    const auto& gb = b.Pixels.store_->group;
    const auto r = static_cast<std::size_t>(row);
    return ga.chunks[r] & ~ga.others[r] & gb.chunks[r] & ~gb.others[r];
}

void DrawAccess::NoteChangedChunks(const Image& a, const Image& b, std::vector<uint32_t>& changed) {
    const std::size_t rows = std::min({changed.size(), static_cast<std::size_t>(std::max(a.Height, 0)),
                                       static_cast<std::size_t>(std::max(b.Height, 0))});
    if (!Tracked(a) || !Tracked(b)) {
        std::fill_n(changed.begin(), rows, ~0u);
        return;
    }
    // Every frame, every row: the records are read straight, not through the per-row calls.
    const uint32_t* inA = a.Pixels.store_->rowChunks.data();
    const uint32_t* inB = b.Pixels.store_->rowChunks.data();
    uint32_t* out = changed.data();
    if (!SameTextGroup(a, b)) {
        for (std::size_t r = 0; r < rows; ++r) out[r] |= inA[r] | inB[r];
        return;
    }
    const auto& ga = a.Pixels.store_->group;
    const auto& gb = b.Pixels.store_->group;
    const uint32_t *textA = ga.chunks.data(), *othersA = ga.others.data();
    const uint32_t *textB = gb.chunks.data(), *othersB = gb.others.data();
    for (std::size_t r = 0; r < rows; ++r)
        out[r] |= (inA[r] | inB[r]) & ~(textA[r] & ~othersA[r] & textB[r] & ~othersB[r]);
}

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
    s.group = {};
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
    // Where the last frame's group of texts stood alone it may stand again: left uncleared
    // until this frame shows whether it does.
    auto& t = s.group;
    const auto rows = static_cast<std::size_t>(img.Height);
    const bool keep = !t.pending && !t.key.empty() && t.chunks.size() == rows && t.others.size() == rows;
    t.pending = false;
    uint32_t* pixels = s.pixels.data();
    if (!keep) {
        t.key.clear();
        ForEachStretch(
            img.Width, img.Height, [&](int r) { return unsigned{s.rowChunks[static_cast<std::size_t>(r)]}; },
            [&](std::size_t from, std::size_t to) { std::memset(pixels + from, 0, sizeof(uint32_t) * (to - from)); });
        std::fill(s.rowChunks.begin(), s.rowChunks.end(), uint32_t{0});
        return;
    }
    t.kept.resize(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        t.kept[r] = t.chunks[r] & ~t.others[r];
        t.pending = t.pending || t.kept[r] != 0;
    }
    t.keptKey.swap(t.key);
    t.key.clear();
    t.footprint.swap(t.chunks);
    t.width = img.Width;
    ForEachStretch(
        img.Width, img.Height,
        [&](int r) { return unsigned{s.rowChunks[static_cast<std::size_t>(r)] & ~t.kept[static_cast<std::size_t>(r)]}; },
        [&](std::size_t from, std::size_t to) { std::memset(pixels + from, 0, sizeof(uint32_t) * (to - from)); });
    std::copy(t.kept.begin(), t.kept.end(), s.rowChunks.begin());
}

void DrawAccess::CopyRows(Image& dst, int y, const Image& src, int sy, int rows) {
    if (rows <= 0) return;
    src.Pixels.Read();  // settled before its pixels are taken
    if (y == 0 && sy == 0 && rows == dst.Height && rows == src.Height) {
        dst.Pixels.store_ = src.Pixels.store_;
        // A picture that shows another's pixels whole (MSCREEN once frames are composed on
        // DISPLAY) keeps no spare of its own: the one left from drawing on it (the opening)
        // would otherwise be held for the rest of the run.
        dst.Pixels.spare_.reset();
        return;
    }
    const bool srcTracked = Tracked(src);
    const bool dstTracked = Tracked(dst);
    PixelBuffer::Store& d = dst.Pixels.Own();
    if (dstTracked && (d.group.pending || !d.group.key.empty())) NoteOthers(d, y, y + rows, ~0u);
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
