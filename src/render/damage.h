#pragma once
// Where a picture may hold pixels other than black, kept by the drawing operations so that a
// clear, and a copy of whole rows, touch only the parts that were drawn on. The record may claim
// more than was drawn, never less: outside it every pixel is black.
#include <cstdint>
#include <string>
#include <vector>

#include "render/image.h"

namespace nova {

struct DrawAccess {
    static constexpr int ChunkPixels = 16;                 // columns per bit of a row's record
    static constexpr int MaxTrackedWidth = 32 * ChunkPixels;  // wider pictures always count whole

    // The pixels for a drawing operation, which marks what it writes itself.
    static uint32_t* Pixels(Image& img) { return img.Pixels.Own().pixels.data(); }

    // True while the record is kept; false when any pixel may be set (written by hand, never
    // cleared, too wide, or resized behind the record's back).
    static bool Tracked(const Image& img) {
        const PixelBuffer::Store& s = *img.Pixels.store_;
        return !s.everything && img.Width <= MaxTrackedWidth &&
               s.rowChunks.size() == static_cast<std::size_t>(img.Height) &&
               s.pixels.size() == static_cast<std::size_t>(img.Width) * static_cast<std::size_t>(img.Height);
    }

    // Records that the rectangle may now hold colour; the parts outside the picture are ignored.
    static void Mark(Image& img, int x, int y, int w, int h) {
        if (!Tracked(img)) return;
        const int left = x < 0 ? 0 : x, top = y < 0 ? 0 : y;
        const long long right = static_cast<long long>(x) + w, bottom = static_cast<long long>(y) + h;
        const int r = right > img.Width ? img.Width : static_cast<int>(right);
        const int b = bottom > img.Height ? img.Height : static_cast<int>(bottom);
        if (left >= r || top >= b) return;
        const uint32_t bits = ChunkBits(left, r);
        PixelBuffer::Store& s = img.Pixels.Own();
        if (s.group.pending || !s.group.key.empty()) NoteOthers(s, top, b, bits);
        std::vector<uint32_t>& rows = s.rowChunks;
        for (int row = top; row < b; ++row) rows[static_cast<std::size_t>(row)] |= bits;
    }

    // A screen's group of texts (render/text.h). Begins it: where the store still holds the
    // same group alone from the last frame drawn in it, `skip` gives per row the chunks that
    // already show it, to be left as they are, and `footprint` all the chunks the group covers,
    // which the record then already holds: its texts need draw only in footprint but not skip.
    // Otherwise what was left standing is cleared and both are null. Only the first group after
    // a clear counts as the group (`asGroup`); a later one draws as anything else does.
    struct GroupStart {
        const uint32_t* skip = nullptr;
        const uint32_t* footprint = nullptr;
        bool asGroup = false;
    };
    static GroupStart BeginTextGroup(Image& img, const std::string& key);
    // Where the group's texts record what they cover, taken once per text: per row, the record
    // of the picture and the group's own; null when the picture keeps no record.
    struct GroupRecord {
        uint32_t* rowChunks = nullptr;
        uint32_t* groupChunks = nullptr;
    };
    static GroupRecord GroupRecordOf(Image& img) {
        if (!Tracked(img)) return {};
        PixelBuffer::Store& s = img.Pixels.Own();
        return {s.rowChunks.data(), s.group.chunks.data()};
    }
    // The boxes of the texts of the group being drawn, as the last frame that drew it in this
    // store found them (render/text.cpp); null where the picture keeps no record.
    static std::vector<std::array<int, 4>>* GroupBoxes(Image& img) {
        return Tracked(img) ? &img.Pixels.Own().group.boxes : nullptr;
    }
    // The chunks of `row` that both pictures' records show to hold the same pixels: only the
    // same group of texts, drawn alike. For readers that want only what changed between them.
    static uint32_t SameChunks(const Image& a, const Image& b, int row);
    static bool SameTextGroup(const Image& a, const Image& b);
    // Adds to `changed`, per row of two pictures of one size, the chunks that may differ between
    // them: where either may hold colour, less what SameChunks finds. Every chunk of every row
    // where either picture keeps no record. Rows past either's end are left as they are.
    static void NoteChangedChunks(const Image& a, const Image& b, std::vector<uint32_t>& changed);

    // Bits of the chunks that columns [from, to) touch (0 <= from < to <= MaxTrackedWidth).
    static uint32_t ChunkBits(int from, int to) {
        const unsigned first = static_cast<unsigned>(from) / ChunkPixels;
        const unsigned last = static_cast<unsigned>(to - 1) / ChunkPixels;
        return static_cast<uint32_t>((last >= 31 ? ~0u : (2u << last) - 1u) & ~((1u << first) - 1u));
    }

    // The record of one row: bit c set where columns [16c, 16c + 16) may hold colour; every bit
    // when the picture's record is not kept. For readers that want only what may have changed.
    static uint32_t RowChunks(const Image& img, int row) {
        return Tracked(img) ? img.Pixels.store_->rowChunks[static_cast<std::size_t>(row)] : ~0u;
    }

    static void Clear(Image& img);
    // Rows [sy, sy + rows) of `src` onto rows [y, y + rows) of `dst`, both as wide and both
    // rectangles inside their pictures; `dst` is another picture than `src`. All of a picture
    // onto one of the same size shares the source's pixels.
    static void CopyRows(Image& dst, int y, const Image& src, int sy, int rows);
    // True while the two pictures show one store of pixels.
    static bool SharePixels(const Image& a, const Image& b) { return a.Pixels.store_ == b.Pixels.store_; }

    // How many chunks of rows (ChunkPixels wide) the record holds (every chunk of the picture when it is
    // not kept): what the next clear will touch.
    static int RecordedChunks(const Image& img);

private:
    static void StartRecord(const Image& img, PixelBuffer::Store& s);
    // Something other than the group draws in rows [top, bottom), chunks `bits`.
    static void NoteOthers(PixelBuffer::Store& s, int top, int bottom, uint32_t bits);
};

}  // namespace nova
