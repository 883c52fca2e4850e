#pragma once
// The sound effects' wave files read by the game itself (RIFF/WAVE, PCM 8/16/24/32-bit or
// 32-bit float, one or two channels) and brought to the output's rate once, when first loaded.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace nova {

struct WaveSamples {
    int Rate = 0;               // Hz
    std::vector<float> Mono;    // -1..1; two channels are averaged
};

// Larger files are not sound effects: they are not read at all.
constexpr std::size_t MaxWaveFileBytes = 8u << 20;

// nullopt for anything that is not a whole, playable wave (no fmt or data chunk, an encoding
// other than those above, a rate outside 1 kHz..384 kHz, longer than 10 s). A data chunk cut short
// keeps what is there.
std::optional<WaveSamples> DecodeWave(const std::vector<uint8_t>& bytes);
std::optional<WaveSamples> LoadWaveFile(const std::filesystem::path& path);

// The same sound at `toRate`: round(n * toRate / fromRate) samples, band-limited (a windowed
// sinc), so the whole wave is there, up to its last sample.
std::vector<float> Resample(const std::vector<float>& in, int fromRate, int toRate);

}  // namespace nova
