#include "render/stamps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

uint32_t* DstRow(Image& img, const Clip& c, int row) {
    return img.Pixels.data() + static_cast<std::size_t>(c.Y + row) * img.Width + c.X;
}
const uint32_t* SrcRow(const Image& img, const Clip& c, int row) {
    return img.Pixels.data() + static_cast<std::size_t>(c.SY + row) * img.Width + c.SX;
}

// The row loops work on four pixels at a time (the build's -O2 does not vectorise plain loops
// with a remainder), then finish the row one pixel at a time.
using Quad = uint32_t __attribute__((vector_size(16)));

inline Quad Load(const uint32_t* p) {
    Quad q;
    std::memcpy(&q, p, sizeof q);
    return q;
}
inline void Store(uint32_t* p, Quad q) { std::memcpy(p, &q, sizeof q); }

void OrThenAnd(uint32_t* __restrict d, const uint32_t* __restrict m, const uint32_t* __restrict s,
               int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) Store(d + i, (Load(d + i) | Load(m + i)) & Load(s + i));
    for (; i < n; ++i) d[i] = (d[i] | m[i]) & s[i];
}
void AndThenXor(uint32_t* __restrict d, const uint32_t* __restrict m, const uint32_t* __restrict s,
                int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) Store(d + i, (Load(d + i) & Load(m + i)) ^ Load(s + i));
    for (; i < n; ++i) d[i] = (d[i] & m[i]) ^ s[i];
}
void OrRow(uint32_t* __restrict d, const uint32_t* __restrict m, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) Store(d + i, Load(d + i) | Load(m + i));
    for (; i < n; ++i) d[i] |= m[i];
}

}  // namespace

void StampWhiteGround(Image& dst, int x, int y, int w, int h, const Image& sheet, const Image& mask,
                      int sx, int sy) {
    Clip c;
    if (!ClipRect(dst, x, y, w, h, std::min(sheet.Width, mask.Width),
                  std::min(sheet.Height, mask.Height), sx, sy, c))
        return;
    for (int r = 0; r < c.Height; ++r)
        OrThenAnd(DstRow(dst, c, r), SrcRow(mask, c, r), SrcRow(sheet, c, r), c.Width);
}

void StampBlackGround(Image& dst, int x, int y, int w, int h, const Image& sheet, const Image& mask,
                      int sx, int sy) {
    Clip c;
    if (!ClipRect(dst, x, y, w, h, std::min(sheet.Width, mask.Width),
                  std::min(sheet.Height, mask.Height), sx, sy, c))
        return;
    for (int r = 0; r < c.Height; ++r)
        AndThenXor(DstRow(dst, c, r), SrcRow(mask, c, r), SrcRow(sheet, c, r), c.Width);
}

void StampSilhouette(Image& dst, int x, int y, int w, int h, const Image& mask, int sx, int sy) {
    Clip c;
    if (!ClipRect(dst, x, y, w, h, mask.Width, mask.Height, sx, sy, c)) return;
    for (int r = 0; r < c.Height; ++r) OrRow(DstRow(dst, c, r), SrcRow(mask, c, r), c.Width);
}

void PlainCopy(Image& dst, int x, int y, int w, int h, const Image& src, int sx, int sy) {
    Clip c;
    if (!ClipRect(dst, x, y, w, h, src.Width, src.Height, sx, sy, c)) return;
    if (&dst == &src) {
        // Copying within one picture: rows may overlap, so move them in a safe order.
        if (c.Y > c.SY) {
            for (int r = c.Height - 1; r >= 0; --r)
                std::memmove(DstRow(dst, c, r), SrcRow(src, c, r), sizeof(uint32_t) * c.Width);
        } else {
            for (int r = 0; r < c.Height; ++r)
                std::memmove(DstRow(dst, c, r), SrcRow(src, c, r), sizeof(uint32_t) * c.Width);
        }
        return;
    }
    if (c.X == 0 && c.SX == 0 && c.Width == dst.Width && c.Width == src.Width) {
        std::memcpy(DstRow(dst, c, 0), SrcRow(src, c, 0),
                    sizeof(uint32_t) * static_cast<std::size_t>(c.Width) * c.Height);
        return;
    }
    for (int r = 0; r < c.Height; ++r)
        std::memcpy(DstRow(dst, c, r), SrcRow(src, c, r), sizeof(uint32_t) * c.Width);
}

void ClearImage(Image& img) { std::fill(img.Pixels.begin(), img.Pixels.end(), 0u); }

void FillBox(Image& dst, int x1, int y1, int x2, int y2, uint32_t rgb) {
    int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), dst.Width - 1);
    int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), dst.Height - 1);
    if (left > right || top > bottom) return;
    for (int y = top; y <= bottom; ++y) {
        uint32_t* row = dst.Pixels.data() + static_cast<std::size_t>(y) * dst.Width;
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
