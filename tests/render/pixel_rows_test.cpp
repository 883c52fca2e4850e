// The row loops under the stamps and the text painter, on every path this processor runs: each
// length of row (the vector steps, the overlapping last vector, the short rows) gives exactly
// what the pixel-by-pixel rule gives, and nothing outside the row changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/pixel_rows.h"

namespace nova {
namespace {

// Unsigned arithmetic wraps at 32 bits, so the sequence depends on the seed alone and a failing
// row can be repeated.
std::vector<uint32_t> Noise(std::size_t n, uint32_t seed) {
    std::vector<uint32_t> v(n);
    for (auto& p : v) {
        seed = seed * 1664525u + 1013904223u;
        p = seed;  // all 32 bits: the loops must not care
    }
    return v;
}

// Puts the path back after each test, whatever it chose.
class PixelRowsTest : public ::testing::TestWithParam<PixelPath> {
protected:
    // Selects the path for code that takes no path argument, such as BlendRow. A refusal skips the
    // test instead of failing it.
    void SetUp() override {
        if (!UsePixelPath(GetParam())) GTEST_SKIP() << "this processor has no " << PixelPathName(GetParam());
    }
    // The || stops at the first success: AVX2 if the processor has it, otherwise the plain path.
    void TearDown() override { UsePixelPath(PixelPath::Avx2) || UsePixelPath(PixelPath::Plain); }
};

// The operation is a template argument, so callers need one call per operation. The 8-pixel
// version is compiled in under NOVA_AVX2_PATH; without it path goes unused, hence the cast to
// void.
template <RowOp Op>
void ApplyOnPath(PixelPath path, uint32_t* d, const uint32_t* m, const uint32_t* s, int n) {
#if NOVA_AVX2_PATH
    if (path == PixelPath::Avx2) return PixelRows<8>::Apply<Op>(d, m, s, n);
#endif
    (void)path;
    PixelRows<4>::Apply<Op>(d, m, s, n);
}

TEST_P(PixelRowsTest, EveryRowLengthMatchesThePixelRule) {
    // 41 is 5 * 8 + 1 and 10 * 4 + 1, so lengths 0 to 41 include empty rows, rows shorter than a
    // vector, exact multiples and leftovers. The margin of 9 catches a whole 8-pixel vector
    // written past either end.
    constexpr int Margin = 9, Longest = 41;
    const auto mask = Noise(Longest, 1), sheet = Noise(Longest, 2);
    for (int op = 0; op < 3; ++op)
        for (int n = 0; n <= Longest; ++n) {
            const auto base = Noise(Longest + 2 * Margin, 3 + static_cast<uint32_t>(n));
            auto got = base, want = base;
            uint32_t* d = got.data() + Margin;
            if (op == 0) ApplyOnPath<RowOp::OrThenAnd>(GetParam(), d, mask.data(), sheet.data(), n);
            if (op == 1) ApplyOnPath<RowOp::AndThenXor>(GetParam(), d, mask.data(), sheet.data(), n);
            if (op == 2) ApplyOnPath<RowOp::Or>(GetParam(), d, mask.data(), sheet.data(), n);
            for (int i = 0; i < n; ++i) {
                uint32_t& w = want[static_cast<std::size_t>(Margin + i)];
                const uint32_t mi = mask[static_cast<std::size_t>(i)], si = sheet[static_cast<std::size_t>(i)];
                w = op == 0 ? (w | mi) & si : op == 1 ? (w & mi) ^ si : w | mi;
            }
            // Compares the margins as well, which must still equal base.
            ASSERT_EQ(got, want) << "operation " << op << ", " << n << " pixels";
        }
}

TEST_P(PixelRowsTest, TextRowsBlendLikeOnePixelAtATime) {
    constexpr int Margin = 9, Longest = 41;
    std::vector<uint8_t> alpha(Longest);
    // Mixes the special values with partial ones: index 15 gives 0 because the test for 3 comes
    // first, index 5 gives 255, and index 7 gives 259 cut to 8 bits, which is 3.
    for (int i = 0; i < Longest; ++i) alpha[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i % 3 == 0 ? 0 : i % 5 == 0 ? 255 : i * 37);
    for (uint32_t colour : {0xFFFFFFu, 0x808080u, 0xFF0000u}) {
        for (int n = 0; n <= Longest; ++n) {
            const auto base = Noise(Longest + 2 * Margin, 7 + static_cast<uint32_t>(n));
            auto got = base, want = base;
            BlendRow(got.data() + Margin, alpha.data(), n, colour);
            for (int i = 0; i < n; ++i) {
                uint32_t& w = want[static_cast<std::size_t>(Margin + i)];
                // BlendPixel is the reference, so this checks that both agree, not that the blend
                // itself is right.
                w = BlendPixel(colour, w, alpha[static_cast<std::size_t>(i)]);
            }
            ASSERT_EQ(got, want) << std::hex << colour << std::dec << ", " << n << " pixels";
        }
    }
}

// The name becomes part of the test's name, so PixelPathName has to return distinct names of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Paths, PixelRowsTest, ::testing::Values(PixelPath::Plain, PixelPath::Avx2),
                         [](const auto& info) { return std::string(PixelPathName(info.param)); });

}  // namespace
}  // namespace nova
