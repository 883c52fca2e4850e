#include "platform/wave_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/files.h"

namespace nova {

namespace {

constexpr uint16_t FormatPcm = 1, FormatFloat = 3, FormatExtensible = 0xFFFE;
constexpr int MinRate = 1000, MaxRate = 384000;

uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct Format {
    uint16_t Code = 0, Channels = 0, Bits = 0;
    uint32_t Rate = 0;
};

// One sample of `bits` at p, as -1..1.
float SampleAt(const uint8_t* p, const Format& f) {
    if (f.Code == FormatFloat) {
        float v;
        std::memcpy(&v, p, 4);
        return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
    switch (f.Bits) {
        case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case 16: return static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
        case 24: {
            const int32_t v = static_cast<int32_t>((U32(p) & 0xFFFFFFu) << 8) >> 8;
            return static_cast<float>(v) / 8388608.0f;
        }
        default: return static_cast<float>(static_cast<int32_t>(U32(p))) / 2147483648.0f;
    }
}

bool Playable(const Format& f) {
    if (f.Channels < 1 || f.Channels > 2 || f.Rate < MinRate || f.Rate > MaxRate) return false;
    if (f.Code == FormatFloat) return f.Bits == 32;
    return f.Code == FormatPcm && (f.Bits == 8 || f.Bits == 16 || f.Bits == 24 || f.Bits == 32);
}

double Sinc(double x) { return x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

// Blackman window over |x| < half.
double Window(double x, double half) {
    const double t = (x / half + 1.0) * 0.5;  // 0..1
    return 0.42 - 0.5 * std::cos(2 * std::numbers::pi * t) + 0.08 * std::cos(4 * std::numbers::pi * t);
}

}  // namespace

std::optional<WaveSamples> DecodeWave(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    Format f;
    bool haveFormat = false;
    std::size_t pos = 12;
    while (bytes.size() - pos >= 8) {
        const uint8_t* chunk = bytes.data() + pos;
        const std::size_t size = U32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::size_t present = std::min(size, bytes.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (present < 16) return std::nullopt;
            const uint8_t* p = bytes.data() + body;
            f.Code = U16(p);
            f.Channels = U16(p + 2);
            f.Rate = U32(p + 4);
            f.Bits = U16(p + 14);
            if (f.Code == FormatExtensible && present >= 26) f.Code = U16(p + 24);  // the sub-format's first two bytes
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat || !Playable(f)) return std::nullopt;
            const std::size_t sampleBytes = f.Bits / 8u;
            const std::size_t frameBytes = sampleBytes * f.Channels;
            const std::size_t frames = present / frameBytes;
            if (frames == 0) return std::nullopt;
            WaveSamples out;
            out.Rate = static_cast<int>(f.Rate);
            out.Mono.resize(frames);
            const uint8_t* p = bytes.data() + body;
            for (std::size_t i = 0; i < frames; ++i, p += frameBytes) {
                float sum = 0;
                for (std::size_t c = 0; c < f.Channels; ++c) sum += SampleAt(p + c * sampleBytes, f);
                out.Mono[i] = sum / static_cast<float>(f.Channels);
            }
            return out;
        }
        if (size > bytes.size() - body) break;  // a chunk that claims more than the file holds
        pos = body + size + (size & 1);       // chunks are padded to an even length
    }
    return std::nullopt;
}

std::optional<WaveSamples> LoadWaveFile(const std::filesystem::path& path) {
    const auto bytes = ReadFileCapped(path, MaxWaveFileBytes + 1);
    if (!bytes || bytes->size() > MaxWaveFileBytes) return std::nullopt;
    return DecodeWave(*bytes);
}

std::vector<float> Resample(const std::vector<float>& in, int fromRate, int toRate) {
    if (fromRate <= 0 || toRate <= 0 || fromRate == toRate || in.empty()) return in;
    const double ratio = static_cast<double>(toRate) / fromRate;
    const auto outLength = static_cast<std::size_t>(std::llround(static_cast<double>(in.size()) * ratio));
    // Going down, the band is cut below the new Nyquist; going up, below the old one.
    // The pass band ends at 90 % of the lower Nyquist frequency, so the filter's roll-off is over
    // before it: nothing of the images above it is heard (no tone folds back, no hiss on top).
    const double cutoff = 0.9 * std::min(1.0, ratio);  // of the input's Nyquist
    constexpr double Zeros = 32;                        // sinc zero crossings each side
    const double half = Zeros / cutoff;                  // in input samples
    std::vector<float> out(outLength);
    const auto last = static_cast<std::ptrdiff_t>(in.size()) - 1;
    for (std::size_t j = 0; j < outLength; ++j) {
        const double centre = static_cast<double>(j) / ratio;
        const auto first = std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(std::ceil(centre - half)));
        const auto end = std::min<std::ptrdiff_t>(last, static_cast<std::ptrdiff_t>(std::floor(centre + half)));
        double sum = 0;
        for (std::ptrdiff_t i = first; i <= end; ++i) {
            const double x = static_cast<double>(i) - centre;
            sum += in[static_cast<std::size_t>(i)] * cutoff * Sinc(cutoff * x) * Window(x, half);
        }
        out[j] = static_cast<float>(sum);
    }
    return out;
}

}  // namespace nova
