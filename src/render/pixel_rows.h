#pragma once
// The innermost loops of all drawing: one row of 0x00RRGGBB pixels at a time, on vectors of
// `Lanes` pixels that the compiler turns into SSE2 (4 lanes) or AVX2 (8 lanes) instructions,
// the last few pixels of a row one by one. The stamps and the text painter pick the widest
// path the processor offers once, at run time (ChosenPixelPath).
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define NOVA_AVX2_PATH 1
#define NOVA_TARGET_AVX2 __attribute__((target("avx2")))
#else
#define NOVA_AVX2_PATH 0
#define NOVA_TARGET_AVX2
#endif
// The kernels are inlined into the functions compiled for each path, so each gets its own code.
#define NOVA_ROW_INLINE inline __attribute__((always_inline))

namespace nova {

enum class PixelPath { Plain, Avx2 };

PixelPath ChosenPixelPath();            // the widest path this processor runs
bool PixelPathAvailable(PixelPath path);
// Draw with `path` from now on (tests compare the paths); false when the processor lacks it.
bool UsePixelPath(PixelPath path);
const char* PixelPathName(PixelPath path);

// One pixel of text: the colour over the pixel by coverage, red and blue together, then
// green. Coverage 255 gives the colour exactly; 0 leaves the pixel as it is.
inline uint32_t BlendPixel(uint32_t colour, uint32_t under, uint32_t alpha) {
    if (alpha == 0) return under;
    const uint32_t a = alpha + (alpha >> 7), inv = 256 - a;  // 0..255 onto 0..256
    const uint32_t rb = (((colour & 0xFF00FFu) * a + (under & 0xFF00FFu) * inv) >> 8) & 0xFF00FFu;
    const uint32_t g = (((colour & 0x00FF00u) * a + (under & 0x00FF00u) * inv) >> 8) & 0x00FF00u;
    return rb | g;
}

// One text row painted in `colour` by its coverage, pixel for pixel as BlendPixel, on the
// chosen path.
void BlendRow(uint32_t* dst, const uint8_t* alpha, int n, uint32_t colour);

// Vectors of 4 and 8 pixels. (Spelt out per size: a vector size that depends on a template
// argument is silently dropped by GCC, leaving a plain integer.)
template <int Lanes>
struct PixelVector;
template <>
struct PixelVector<4> {
    typedef uint32_t V __attribute__((vector_size(16)));
};
template <>
struct PixelVector<8> {
    typedef uint32_t V __attribute__((vector_size(32)));
};

enum class RowOp {
    OrThenAnd,   // d = (d | m) & s
    AndThenXor,  // d = (d & m) ^ s
    Or,          // d = d | m
};

template <int Lanes>
struct PixelRows {
    using V = typename PixelVector<Lanes>::V;
    static_assert(sizeof(V) == Lanes * sizeof(uint32_t));

    // `n` pixels of one row. A row of at least one vector ends with a vector that overlaps the
    // one before; its pixels are read before anything is written, so the overlap is stamped
    // from the same values and comes out the same. No pixel-by-pixel loop, whose varying
    // length the processor would guess wrong at every other row.
    template <RowOp Op>
    static NOVA_ROW_INLINE void Apply(uint32_t* __restrict d, const uint32_t* __restrict m,
                                      const uint32_t* __restrict s, int n) {
        if (n >= Lanes) {
            const int lastAt = n - Lanes;
            V lastD, lastM, lastS = {};
            std::memcpy(&lastD, d + lastAt, sizeof lastD);
            std::memcpy(&lastM, m + lastAt, sizeof lastM);
            if constexpr (Op != RowOp::Or) std::memcpy(&lastS, s + lastAt, sizeof lastS);
            for (int i = 0; i < lastAt; i += Lanes) {
                V dv, mv, sv = {};
                std::memcpy(&dv, d + i, sizeof dv);
                std::memcpy(&mv, m + i, sizeof mv);
                if constexpr (Op != RowOp::Or) std::memcpy(&sv, s + i, sizeof sv);
                if constexpr (Op == RowOp::OrThenAnd) dv = (dv | mv) & sv;
                else if constexpr (Op == RowOp::AndThenXor) dv = (dv & mv) ^ sv;
                else dv |= mv;
                std::memcpy(d + i, &dv, sizeof dv);
            }
            if constexpr (Op == RowOp::OrThenAnd) lastD = (lastD | lastM) & lastS;
            else if constexpr (Op == RowOp::AndThenXor) lastD = (lastD & lastM) ^ lastS;
            else lastD |= lastM;
            std::memcpy(d + lastAt, &lastD, sizeof lastD);
            return;
        }
        if constexpr (Lanes > 4) {
            if (n >= 4) return PixelRows<4>::template Apply<Op>(d, m, s, n);
        }
        for (int i = 0; i < n; ++i) {
            if constexpr (Op == RowOp::OrThenAnd) d[i] = (d[i] | m[i]) & s[i];
            else if constexpr (Op == RowOp::AndThenXor) d[i] = (d[i] & m[i]) ^ s[i];
            else d[i] |= m[i];
        }
    }
};

}  // namespace nova
