#include "render/pixel_rows.h"

#include <atomic>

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
// Eight pixels at a time with 32-bit lanes, the same arithmetic as BlendPixel.
NOVA_TARGET_AVX2 void BlendRowAvx2(uint32_t* dst, const uint8_t* alpha, int n, uint32_t colour) {
    int i = 0;
    const __m256i rbMask = _mm256_set1_epi32(0xFF00FF), gMask = _mm256_set1_epi32(0x00FF00);
    const __m256i c = _mm256_set1_epi32(static_cast<int>(colour)), full = _mm256_set1_epi32(256);
    const __m256i crb = _mm256_and_si256(c, rbMask), cg = _mm256_and_si256(c, gMask);
    const __m256i zero = _mm256_setzero_si256();
    for (; i + 8 <= n; i += 8) {
        const __m256i al = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha + i)));
        const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        const __m256i a = _mm256_add_epi32(al, _mm256_srli_epi32(al, 7));
        const __m256i inv = _mm256_sub_epi32(full, a);
        const __m256i rb = _mm256_and_si256(
            _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(crb, a),
                                               _mm256_mullo_epi32(_mm256_and_si256(under, rbMask), inv)),
                              8),
            rbMask);
        const __m256i g = _mm256_and_si256(
            _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(cg, a),
                                               _mm256_mullo_epi32(_mm256_and_si256(under, gMask), inv)),
                              8),
            gMask);
        const __m256i keep = _mm256_cmpeq_epi32(al, zero);  // nothing covered: the pixel stays
        const __m256i out = _mm256_blendv_epi8(_mm256_or_si256(rb, g), under, keep);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
    BlendRowPlain(dst + i, alpha + i, n - i, colour);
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
