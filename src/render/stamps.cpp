#include "render/stamps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "render/damage.h"
#include "render/pixel_rows.h"

namespace nova {

namespace {

// One stamp's work, after clipping: `Width` x `Height` pixels starting at the given offsets.
struct Clip {
    int X = 0, Y = 0;    // destination corner
    int SX = 0, SY = 0;  // source corner
    int Width = 0, Height = 0;
};

// Cuts the rectangle to the destination and to every source it reads, moving the source corner
// along with a clipped destination edge (and the other way round). Works in 64 bits so that far
// off positions cannot overflow. Returns false when nothing is left.
bool ClipRect(const Image& dst, long long x, long long y, long long w, long long h, long long srcW,
              long long srcH, long long sx, long long sy, Clip& out) {
    if (w <= 0 || h <= 0) return false;
    if (x < 0) { sx -= x; w += x; x = 0; }
    if (y < 0) { sy -= y; h += y; y = 0; }
    if (sx < 0) { x -= sx; w += sx; sx = 0; }
    if (sy < 0) { y -= sy; h += sy; sy = 0; }
    w = std::min({w, dst.Width - x, srcW - sx});
    h = std::min({h, dst.Height - y, srcH - sy});
    if (w <= 0 || h <= 0) return false;
    out = Clip{static_cast<int>(x), static_cast<int>(y), static_cast<int>(sx), static_cast<int>(sy),
               static_cast<int>(w), static_cast<int>(h)};
    return true;
}

// `pixels`: the destination's, taken once per operation (DrawAccess::Pixels).
uint32_t* DstRow(uint32_t* pixels, const Image& img, const Clip& c, int row) {
    return pixels + static_cast<std::size_t>(c.Y + row) * img.Width + c.X;
}
const uint32_t* SrcRow(const Image& img, const Clip& c, int row) {
    return img.Pixels.data() + static_cast<std::size_t>(c.SY + row) * img.Width + c.SX;
}

template <int Lanes, RowOp Op>
NOVA_ROW_INLINE void StampRow(uint32_t* d, const uint32_t* m, const uint32_t* s, int n) {
    PixelRows<Lanes>::template Apply<Op>(d, m, s, n);
}

// What the row operation does to one pixel.
template <RowOp Op>
uint32_t ApplyOne(uint32_t d, uint32_t m, uint32_t s) {
    if constexpr (Op == RowOp::OrThenAnd) return (d | m) & s;
    else if constexpr (Op == RowOp::AndThenXor) return (d & m) ^ s;
    else return d | m;
}

// Whether the operation leaves a pixel of the shape's ground as it is: a white-ground stamp (and
// the silhouette) over white ground, a black-ground stamp over black ground.
template <RowOp Op>
bool LeavesGround(const SheetShape& shape) {
    return (Op == RowOp::AndThenXor) == shape.BlackGround;
}

// The row operation over the spans of the shape's rows within the clipped rectangle.
template <int Lanes, RowOp Op>
NOVA_ROW_INLINE void StampSpans(uint32_t* pixels, const Image& dst, const Clip& c, const SheetShape& shape) {
    const int end = c.SX + c.Width;
    for (int r = 0; r < c.Height; ++r) {
        const std::size_t row = static_cast<std::size_t>(c.SY + r);
        uint32_t* d = DstRow(pixels, dst, c, r);
        for (uint32_t k = shape.RowFirst[row]; k < shape.RowFirst[row + 1]; ++k) {
            const SheetShape::Span span = shape.Spans[k];
            if (span.From >= end) break;
            const int from = std::max<int>(span.From, c.SX), to = std::min<int>(span.To, end);
            if (from >= to) continue;
            const std::size_t packed = span.Packed + static_cast<std::size_t>(from - span.From);
            StampRow<Lanes, Op>(d + (from - c.SX), shape.Mask.data() + packed, shape.Sheet.data() + packed, to - from);
        }
    }
}

// The same where the operation changes the shape's ground (a stamp of the other kind): the
// columns between the spans get what the ground's mask and sheet pixels would give them.
// Padded spans may overlap, but only over ground pixels, which every operation turns out the
// same however often it is applied.
template <int Lanes, RowOp Op>
void StampSpansOverGround(uint32_t* pixels, const Image& dst, const Clip& c, const SheetShape& shape) {
    const uint32_t groundMask = shape.BlackGround ? 0xFFFFFFu : 0u, groundSheet = shape.BlackGround ? 0u : 0xFFFFFFu;
    const auto ground = [&](uint32_t* d, int n) {
        for (int i = 0; i < n; ++i) d[i] = ApplyOne<Op>(d[i], groundMask, groundSheet);
    };
    const int end = c.SX + c.Width;
    for (int r = 0; r < c.Height; ++r) {
        const std::size_t row = static_cast<std::size_t>(c.SY + r);
        uint32_t* d = DstRow(pixels, dst, c, r);
        int done = c.SX;  // columns before this one have been stamped
        for (uint32_t k = shape.RowFirst[row]; k < shape.RowFirst[row + 1]; ++k) {
            const SheetShape::Span span = shape.Spans[k];
            if (span.From >= end) break;
            const int from = std::max<int>(span.From, c.SX), to = std::min<int>(span.To, end);
            if (from >= to) continue;
            if (from > done) ground(d + (done - c.SX), from - done);
            const std::size_t packed = span.Packed + static_cast<std::size_t>(from - span.From);
            StampRow<Lanes, Op>(d + (from - c.SX), shape.Mask.data() + packed, shape.Sheet.data() + packed, to - from);
            done = std::max(done, to);
        }
        if (end > done) ground(d + (done - c.SX), end - done);
    }
}

// Runs a row operation over the clipped rectangle: over each row's shape spans when the shape
// fits the sheet, else over whole rows; the mask and the sheet are read at the same column.
// `mask` and `sheet` are not read when the shape fits (nullptr for a stamp from a shape alone).
template <int Lanes, RowOp Op>
NOVA_ROW_INLINE void StampRows(Image& dst, const Clip& c, const Image* mask, const Image* sheet,
                               const SheetShape& shape) {
    uint32_t* const pixels = DrawAccess::Pixels(dst);
    if (mask != nullptr && sheet != nullptr && (!shape.Fits(*mask) || !shape.Fits(*sheet))) {
        for (int r = 0; r < c.Height; ++r) {
            StampRow<Lanes, Op>(DstRow(pixels, dst, c, r), SrcRow(*mask, c, r), SrcRow(*sheet, c, r), c.Width);
        }
        return;
    }
    if (LeavesGround<Op>(shape)) StampSpans<Lanes, Op>(pixels, dst, c, shape);
    else StampSpansOverGround<Lanes, Op>(pixels, dst, c, shape);
}

// One copy of the stamp loops per path: four lanes for any processor, eight where AVX2 runs.
template <RowOp Op>
void StampPlain(Image& dst, const Clip& c, const Image* mask, const Image* sheet, const SheetShape& shape) {
    StampRows<4, Op>(dst, c, mask, sheet, shape);
}
#if NOVA_AVX2_PATH
template <RowOp Op>
NOVA_TARGET_AVX2 void StampAvx2(Image& dst, const Clip& c, const Image* mask, const Image* sheet,
                                const SheetShape& shape) {
    StampRows<8, Op>(dst, c, mask, sheet, shape);
}
#endif

template <RowOp Op>
void Stamp(Image& dst, const Clip& c, const Image* mask, const Image* sheet, const SheetShape& shape) {
    DrawAccess::Mark(dst, c.X, c.Y, c.Width, c.Height);
#if NOVA_AVX2_PATH
    if (ChosenPixelPath() == PixelPath::Avx2) return StampAvx2<Op>(dst, c, mask, sheet, shape);
#endif
    StampPlain<Op>(dst, c, mask, sheet, shape);
}

// Spans of the pixels a stamp changes, row by row. Gaps of ground shorter than a few pixels are
// taken into the span: stamping them changes nothing and one longer span is cheaper than two.
template <class Changes>
SheetShape FindShape(const Image& sheet, const Image& mask, bool blackGround, Changes changes) {
    SheetShape shape;
    if (sheet.Width != mask.Width || sheet.Height != mask.Height || sheet.Empty() || sheet.Width > 65535)
        return shape;
    constexpr int ShortGap = 8;  // pixels
    constexpr int MinSpan = 8;   // pixels: one vector of the widest path
    shape.Width = sheet.Width;
    shape.Height = sheet.Height;
    shape.BlackGround = blackGround;
    shape.RowFirst.reserve(static_cast<std::size_t>(sheet.Height) + 1);
    shape.RowFirst.push_back(0);
    std::size_t packed = 0;
    for (int y = 0; y < sheet.Height; ++y) {
        int x = 0;
        while (x < sheet.Width) {
            if (!changes(mask.At(x, y), sheet.At(x, y))) { ++x; continue; }
            const int from = x;
            int to = x + 1, gap = 0;
            for (x = to; x < sheet.Width && gap < ShortGap; ++x) {
                if (changes(mask.At(x, y), sheet.At(x, y))) { to = x + 1; gap = 0; }
                else ++gap;
            }
            x = to;
            // A span shorter than one vector takes ground pixels on either side into it (they
            // change nothing, even twice): the stamps then never fall back to single pixels.
            // Spans lie at least ShortGap apart, so the widening never reaches another's pixels.
            const int wide = std::min(MinSpan, sheet.Width);
            const int padTo = std::min(std::max(to, from + wide), sheet.Width);
            const int padFrom = std::min(from, padTo - wide);
            shape.Spans.push_back({static_cast<uint16_t>(padFrom), static_cast<uint16_t>(padTo), 0});
            packed += static_cast<std::size_t>(padTo - padFrom);
        }
        shape.RowFirst.push_back(static_cast<uint32_t>(shape.Spans.size()));
    }
    // A shape that skips next to nothing (the white-ground shape of a black-ground sheet) is not
    // worth its copy of the pixels: such a sheet stamps whole rectangles.
    if (packed * 10 > static_cast<std::size_t>(sheet.Width) * sheet.Height * 9) return SheetShape{};
    shape.Spans.shrink_to_fit();
    shape.Mask.reserve(packed);
    shape.Sheet.reserve(packed);
    // The pixels are laid out strip by strip of the sheet's height in width, the cell size of
    // most sheets, row by row within a strip: one stamp then reads one stretch of memory.
    const int strip = std::max(sheet.Height, 1);
    for (int left = 0; left < sheet.Width; left += strip) {
        for (int y = 0; y < sheet.Height; ++y) {
            for (uint32_t k = shape.RowFirst[static_cast<std::size_t>(y)]; k < shape.RowFirst[static_cast<std::size_t>(y) + 1]; ++k) {
                SheetShape::Span& span = shape.Spans[k];
                if (span.From < left || span.From >= left + strip) continue;
                span.Packed = static_cast<uint32_t>(shape.Mask.size());
                for (int i = span.From; i < span.To; ++i) {
                    shape.Mask.push_back(mask.At(i, y));
                    shape.Sheet.push_back(sheet.At(i, y));
                }
            }
        }
    }
    return shape;
}

bool ChangesOverWhite(uint32_t m, uint32_t s) { return m != 0 || s != 0xFFFFFF; }
bool ChangesOverBlack(uint32_t m, uint32_t s) { return m != 0xFFFFFF || s != 0; }

}  // namespace

SheetShape FindWhiteGroundShape(const Image& sheet, const Image& mask) {
    return FindShape(sheet, mask, false, ChangesOverWhite);
}

SheetShape FindBlackGroundShape(const Image& sheet, const Image& mask) {
    return FindShape(sheet, mask, true, ChangesOverBlack);
}

SheetShape FindSheetShape(const Image& sheet, const Image& mask) {
    // Either is empty where it would skip next to nothing: it is then no cheaper to stamp than
    // the whole rectangle, and the other ground's (if any) skips more.
    SheetShape white = FindWhiteGroundShape(sheet, mask), black = FindBlackGroundShape(sheet, mask);
    if (white.Empty()) return black;
    return !black.Empty() && black.Mask.size() < white.Mask.size() ? std::move(black) : std::move(white);
}

void StampWhiteGround(Image& dst, int x, int y, int w, int h, const Image& sheet, const Image& mask,
                      int sx, int sy, const SheetShape& whiteShape) {
    Clip c;
    if (!ClipRect(dst, x, y, w, h, std::min(sheet.Width, mask.Width),
                  std::min(sheet.Height, mask.Height), sx, sy, c))
        return;
    Stamp<RowOp::OrThenAnd>(dst, c, &mask, &sheet, whiteShape);
}

void StampBlackGround(Image& dst, int x, int y, int w, int h, const Image& sheet, const Image& mask,
                      int sx, int sy, const SheetShape& blackShape) {
    Clip c;
    if (!ClipRect(dst, x, y, w, h, std::min(sheet.Width, mask.Width),
                  std::min(sheet.Height, mask.Height), sx, sy, c))
        return;
    Stamp<RowOp::AndThenXor>(dst, c, &mask, &sheet, blackShape);
}

void StampSilhouette(Image& dst, int x, int y, int w, int h, const Image& mask, int sx, int sy,
                     const SheetShape& whiteShape) {
    Clip c;
    if (!ClipRect(dst, x, y, w, h, mask.Width, mask.Height, sx, sy, c)) return;
    Stamp<RowOp::Or>(dst, c, &mask, &mask, whiteShape);
}

void StampWhiteGround(Image& dst, int x, int y, int w, int h, const SheetShape& shape, int sx, int sy) {
    Clip c;
    if (shape.Empty() || !ClipRect(dst, x, y, w, h, shape.Width, shape.Height, sx, sy, c)) return;
    Stamp<RowOp::OrThenAnd>(dst, c, nullptr, nullptr, shape);
}

void StampBlackGround(Image& dst, int x, int y, int w, int h, const SheetShape& shape, int sx, int sy) {
    Clip c;
    if (shape.Empty() || !ClipRect(dst, x, y, w, h, shape.Width, shape.Height, sx, sy, c)) return;
    Stamp<RowOp::AndThenXor>(dst, c, nullptr, nullptr, shape);
}

void StampSilhouette(Image& dst, int x, int y, int w, int h, const SheetShape& shape, int sx, int sy) {
    Clip c;
    if (shape.Empty() || !ClipRect(dst, x, y, w, h, shape.Width, shape.Height, sx, sy, c)) return;
    Stamp<RowOp::Or>(dst, c, nullptr, nullptr, shape);
}

void PlainCopy(Image& dst, int x, int y, int w, int h, const Image& src, int sx, int sy) {
    Clip c;
    if (!ClipRect(dst, x, y, w, h, src.Width, src.Height, sx, sy, c)) return;
    if (&dst != &src && c.X == 0 && c.SX == 0 && c.Width == dst.Width && c.Width == src.Width) {
        // Whole rows: only what either picture holds in colour needs copying.
        DrawAccess::CopyRows(dst, c.Y, src, c.SY, c.Height);
        return;
    }
    DrawAccess::Mark(dst, c.X, c.Y, c.Width, c.Height);
    uint32_t* const pixels = DrawAccess::Pixels(dst);
    if (&dst == &src) {
        // Copying within one picture: rows may overlap, so move them in a safe order.
        if (c.Y > c.SY) {
            for (int r = c.Height - 1; r >= 0; --r)
                std::memmove(DstRow(pixels, dst, c, r), SrcRow(src, c, r), sizeof(uint32_t) * c.Width);
        } else {
            for (int r = 0; r < c.Height; ++r)
                std::memmove(DstRow(pixels, dst, c, r), SrcRow(src, c, r), sizeof(uint32_t) * c.Width);
        }
        return;
    }
    for (int r = 0; r < c.Height; ++r)
        std::memcpy(DstRow(pixels, dst, c, r), SrcRow(src, c, r), sizeof(uint32_t) * c.Width);
}

void ClearImage(Image& img) { DrawAccess::Clear(img); }

void FillBox(Image& dst, int x1, int y1, int x2, int y2, uint32_t rgb) {
    int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), dst.Width - 1);
    int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), dst.Height - 1);
    if (left > right || top > bottom) return;
    DrawAccess::Mark(dst, left, top, right - left + 1, bottom - top + 1);
    uint32_t* const pixels = DrawAccess::Pixels(dst);
    for (int y = top; y <= bottom; ++y) {
        uint32_t* row = pixels + static_cast<std::size_t>(y) * dst.Width;
        std::fill(row + left, row + right + 1, rgb);
    }
}

void OutlineBox(Image& dst, int x1, int y1, int x2, int y2, uint32_t rgb) {
    int left = std::min(x1, x2), right = std::max(x1, x2);
    int top = std::min(y1, y2), bottom = std::max(y1, y2);
    FillBox(dst, left, top, right, top, rgb);
    FillBox(dst, left, bottom, right, bottom, rgb);
    FillBox(dst, left, top, left, bottom, rgb);
    FillBox(dst, right, top, right, bottom, rgb);
}

}  // namespace nova
