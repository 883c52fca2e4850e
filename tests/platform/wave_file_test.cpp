// The wave files as the game reads them, and their conversion to the output's rate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/wave_file.h"

namespace nova {
namespace {

std::filesystem::path Committed(int effect) {
    char name[32];
    std::snprintf(name, sizeof name, "s%02d.wav", effect);
    return std::filesystem::path(NOVA_SOURCE_DIR) / "d" / name;
}

double Energy(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double e = 0;
    for (std::size_t i = from; i < to; ++i) e += static_cast<double>(s[i]) * s[i];
    return e;
}

// Every committed wave, at every rate a sound card is likely to ask for, comes out whole: as
// long as the input times the ratio, its last part as strong as before, ending near zero.
TEST(Resample, EveryCommittedWaveComesOutWholeAtEveryOutputRate) {
    for (int e = 1; e <= 10; ++e) {
        const auto wave = LoadWaveFile(Committed(e));
        ASSERT_TRUE(wave) << Committed(e);
        ASSERT_EQ(wave->Rate, 22050);
        const std::size_t n = wave->Mono.size();
        for (int rate : {8000, 22050, 32000, 44100, 48000, 96000}) {
            const auto out = Resample(wave->Mono, wave->Rate, rate);
            const double expected = static_cast<double>(n) * rate / wave->Rate;
            EXPECT_LE(std::fabs(static_cast<double>(out.size()) - expected), 1.0) << "s" << e << " at " << rate;
            const double scale = static_cast<double>(rate) / wave->Rate;  // energy grows with the sample count
            if (rate >= wave->Rate) {
                // Nothing is lost going up: the whole and its last fifth carry what they did.
                EXPECT_NEAR(Energy(out, 0, out.size()) / scale / Energy(wave->Mono, 0, n), 1.0, 0.02) << e << " " << rate;
                const double tailIn = Energy(wave->Mono, n * 4 / 5, n);
                const double tailOut = Energy(out, out.size() * 4 / 5, out.size()) / scale;
                EXPECT_NEAR(tailOut / tailIn, 1.0, 0.05) << "s" << e << " at " << rate << ": the end is there";
            }
            for (std::size_t i = out.size() - out.size() / 500 - 1; i < out.size(); ++i)
                ASSERT_LE(std::fabs(out[i]), 0.01f) << "s" << e << " at " << rate << " ends near zero";
        }
    }
}

std::vector<uint8_t> WaveBytes(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                               const std::vector<uint8_t>& data, uint32_t claimedData = 0) {
    std::vector<uint8_t> b;
    auto put = [&](const void* p, std::size_t n) { b.insert(b.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); };
    auto u32 = [&](uint32_t v) { put(&v, 4); };
    auto u16 = [&](uint16_t v) { put(&v, 2); };
    put("RIFF", 4);
    u32(static_cast<uint32_t>(36 + data.size()));
    put("WAVEfmt ", 8);
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    u32(rate * channels * bits / 8);
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(bits);
    put("data", 4);
    u32(claimedData != 0 ? claimedData : static_cast<uint32_t>(data.size()));
    put(data.data(), data.size());
    return b;
}

TEST(DecodeWave, ReadsTheEncodingsAnEffectMayComeIn) {
    // 8-bit unsigned, 16-bit stereo averaged, 32-bit float.
    auto w8 = DecodeWave(WaveBytes(1, 1, 11025, 8, {128, 255, 0}));
    ASSERT_TRUE(w8);
    EXPECT_EQ(w8->Rate, 11025);
    ASSERT_EQ(w8->Mono.size(), 3u);
    EXPECT_FLOAT_EQ(w8->Mono[0], 0.0f);
    EXPECT_NEAR(w8->Mono[1], 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(w8->Mono[2], -1.0f);
    auto stereo = DecodeWave(WaveBytes(1, 2, 44100, 16, {0x00, 0x40, 0x00, 0x00}));  // 0.5 and 0
    ASSERT_TRUE(stereo);
    ASSERT_EQ(stereo->Mono.size(), 1u);
    EXPECT_FLOAT_EQ(stereo->Mono[0], 0.25f);
    const float half = 0.5f;
    std::vector<uint8_t> f(4);
    std::memcpy(f.data(), &half, 4);
    auto wf = DecodeWave(WaveBytes(3, 1, 48000, 32, f));
    ASSERT_TRUE(wf);
    EXPECT_FLOAT_EQ(wf->Mono[0], 0.5f);
}

TEST(DecodeWave, DamagedOrForeignFilesAreNotPlayedAndNeverReadPastTheirEnd) {
    const std::vector<uint8_t> pcm = {1, 0, 2, 0};
    struct Case {
        const char* What;
        std::vector<uint8_t> Bytes;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"no chunks", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"12-bit samples", WaveBytes(1, 1, 22050, 12, pcm)},
        {"three channels", WaveBytes(1, 3, 22050, 16, {0, 0, 0, 0, 0, 0})},
        {"a compressed encoding", WaveBytes(2, 1, 22050, 4, pcm)},
        {"a rate of 0", WaveBytes(1, 1, 0, 16, pcm)},
        {"no samples", WaveBytes(1, 1, 22050, 16, {})},
        {"half a sample", WaveBytes(1, 1, 22050, 16, {7})},
        {"longer than 10 s", WaveBytes(1, 1, 1000, 8, std::vector<uint8_t>(10001, 128))},
    };
    for (const Case& c : cases) EXPECT_FALSE(DecodeWave(c.Bytes)) << c.What;
    // A data chunk that claims more than the file holds keeps what is there.
    auto cut = DecodeWave(WaveBytes(1, 1, 22050, 16, pcm, 4000000));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->Mono.size(), 2u);
    // An odd-sized chunk at the very end, whose padding byte the file does not hold.
    auto odd = std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'L', 'I', 'S', 'T', 3, 0, 0, 0, 1, 2, 3};
    EXPECT_FALSE(DecodeWave(odd));
    // 24-bit samples up to the file's very last byte.
    auto w24 = DecodeWave(WaveBytes(1, 1, 22050, 24, {0x00, 0x00, 0xC0}));
    ASSERT_TRUE(w24);
    EXPECT_FLOAT_EQ(w24->Mono[0], -0.5f);
    // The fmt chunk cut short.
    auto bytes = WaveBytes(1, 1, 22050, 16, pcm);
    bytes.resize(30);
    EXPECT_FALSE(DecodeWave(bytes));
}

}  // namespace
}  // namespace nova
