#include "render/pixel_rows.h"

#include <atomic>
#include <cstring>

#if NOVA_AVX2_PATH
#include <immintrin.h>
#endif

namespace nova {

namespace {

bool ProcessorHasAvx2() {
#if NOVA_AVX2_PATH
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

PixelPath WidestPath() { return ProcessorHasAvx2() ? PixelPath::Avx2 : PixelPath::Plain; }

// Which path the drawing takes; the same for the whole process, like the processor itself.
std::atomic<PixelPath>& Current() {
    static std::atomic<PixelPath> path{WidestPath()};
    return path;
}

}  // namespace

PixelPath ChosenPixelPath() { return Current().load(std::memory_order_relaxed); }

bool PixelPathAvailable(PixelPath path) { return path == PixelPath::Plain || ProcessorHasAvx2(); }

bool UsePixelPath(PixelPath path) {
    if (!PixelPathAvailable(path)) return false;
    Current().store(path, std::memory_order_relaxed);
    return true;
}

namespace {

void BlendRowPlain(uint32_t* dst, const uint8_t* alpha, int n, uint32_t colour) {
    for (int i = 0; i < n; ++i) dst[i] = BlendPixel(colour, dst[i], alpha[i]);
}

#if NOVA_AVX2_PATH
// Eight pixels as BlendPixel does them, each channel in a 16-bit lane: colour x a plus under x
// (256 - a) is at most 255 x 256, so the 16-bit products and their sum are exact.
NOVA_TARGET_AVX2 NOVA_ROW_INLINE __m256i BlendEight(__m256i under, const uint8_t* alpha, __m256i colour16) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i al = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha)));
    const __m256i a = _mm256_add_epi32(al, _mm256_srli_epi32(al, 7));  // 0..255 onto 0..256
    const __m256i aa = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));  // in both halves of each pixel
    // Unpacking interleaves within each 128-bit half: pixels 0, 1, 4, 5 and 2, 3, 6, 7.
    const __m256i aLo = _mm256_unpacklo_epi32(aa, aa), aHi = _mm256_unpackhi_epi32(aa, aa);
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i uLo = _mm256_unpacklo_epi8(under, zero), uHi = _mm256_unpackhi_epi8(under, zero);
    const __m256i lo = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(colour16, aLo), _mm256_mullo_epi16(uLo, _mm256_sub_epi16(full, aLo))), 8);
    const __m256i hi = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(colour16, aHi), _mm256_mullo_epi16(uHi, _mm256_sub_epi16(full, aHi))), 8);
    const __m256i blended = _mm256_and_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(0xFFFFFF));
    const __m256i keep = _mm256_cmpeq_epi32(al, zero);  // nothing covered: the pixel stays
    return _mm256_blendv_epi8(blended, under, keep);
}

// Eight pixels of a row: most of a text row is either uncovered (between and around the
// letters: nothing to do) or fully covered (inside the bold strokes: the colour itself).
NOVA_TARGET_AVX2 NOVA_ROW_INLINE void PaintEight(uint32_t* dst, __m256i under, const uint8_t* alpha,
                                                 __m256i colour16, __m256i solid) {
    uint64_t cover;
    std::memcpy(&cover, alpha, sizeof cover);
    if (cover == 0) return;
    const __m256i out = cover == ~uint64_t{0} ? solid : BlendEight(under, alpha, colour16);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), out);
}

// A row of at least eight pixels ends with eight that overlap the ones before, worked out from
// the pixels as they were before the row was painted, so the overlap comes out the same.
NOVA_TARGET_AVX2 void BlendRowAvx2(uint32_t* dst, const uint8_t* alpha, int n, uint32_t colour) {
    if (n < 8) return BlendRowPlain(dst, alpha, n, colour);
    const __m256i colour16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(colour)), _mm256_setzero_si256());
    const __m256i solid = _mm256_set1_epi32(static_cast<int>(colour & 0xFFFFFFu));
    const int lastAt = n - 8;
    const __m256i lastUnder = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + lastAt));
    for (int i = 0; i < lastAt; i += 8)
        PaintEight(dst + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i)), alpha + i, colour16, solid);
    PaintEight(dst + lastAt, lastUnder, alpha + lastAt, colour16, solid);
}
#endif

}  // namespace

void BlendRow(uint32_t* dst, const uint8_t* alpha, int n, uint32_t colour) {
#if NOVA_AVX2_PATH
    if (ChosenPixelPath() == PixelPath::Avx2) return BlendRowAvx2(dst, alpha, n, colour);
#endif
    BlendRowPlain(dst, alpha, n, colour);
}

const char* PixelPathName(PixelPath path) { return path == PixelPath::Avx2 ? "avx2" : "plain"; }

}  // namespace nova
