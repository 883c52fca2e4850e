// The sound's work outside play: bringing the longest effect (1.5 s at 22050 Hz, as s04) to the
// output's rate on its first play, beside reading the same wave from its bytes; and inside play:
// one buffer of SDL's audio callback (512 samples) mixed during a hand-over.
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/sound.h"
#include "platform/wave_file.h"

namespace {

constexpr int WaveRate = 22050;
constexpr std::size_t WaveSamples = WaveRate * 3 / 2;

std::vector<float> Noise() {
    std::vector<float> s(WaveSamples);
    uint32_t x = 12345;
    for (float& v : s) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        v = static_cast<float>(x) / 4294967296.0f - 0.5f;
    }
    return s;
}

std::vector<uint8_t> WaveBytes(const std::vector<float>& s) {
    std::vector<uint8_t> b(44 + s.size() * 2);
    auto u32 = [&](std::size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    auto u16 = [&](std::size_t at, uint16_t v) { std::memcpy(b.data() + at, &v, 2); };
    std::memcpy(b.data(), "RIFF", 4);
    u32(4, static_cast<uint32_t>(b.size() - 8));
    std::memcpy(b.data() + 8, "WAVEfmt ", 8);
    u32(16, 16), u16(20, 1), u16(22, 1), u32(24, WaveRate), u32(28, WaveRate * 2), u16(32, 2), u16(34, 16);
    std::memcpy(b.data() + 36, "data", 4);
    u32(40, static_cast<uint32_t>(s.size() * 2));
    for (std::size_t i = 0; i < s.size(); ++i) u16(44 + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(s[i] * 32767)));
    return b;
}

void BM_DecodeLongestWave(benchmark::State& state) {
    const auto bytes = WaveBytes(Noise());
    for (auto _ : state) benchmark::DoNotOptimize(nova::DecodeWave(bytes));
}
BENCHMARK(BM_DecodeLongestWave);

void BM_ResampleLongestWave(benchmark::State& state) {
    const auto wave = Noise();
    const int rate = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(nova::Resample(wave, WaveRate, rate));
}
BENCHMARK(BM_ResampleLongestWave)->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond);

void BM_MixOneCallbackBufferInAHandOver(benchmark::State& state) {
    const auto wave = std::make_shared<const std::vector<float>>(nova::Resample(Noise(), WaveRate, 44100));
    nova::OneVoiceMixer mixer(44100);
    std::vector<float> out(512);
    for (auto _ : state) {
        mixer.Play(wave);
        mixer.Render(out.data(), 16);
        mixer.Play(wave);  // the first one fades while the second starts
        mixer.Render(out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixOneCallbackBufferInAHandOver);

}  // namespace
