#include "platform/wave_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>

#include "platform/files.h"

namespace nova {

namespace {

constexpr uint16_t FormatPcm = 1, FormatFloat = 3, FormatExtensible = 0xFFFE;
constexpr int MinRate = 1000, MaxRate = 384000;
constexpr std::size_t MaxSeconds = 10;  // longer is no sound effect, and would cost its length again at every rate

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
            // Three bytes only: the last sample of the chunk may be the file's last three bytes.
            const uint32_t raw = p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
            const int32_t v = static_cast<int32_t>(raw << 8) >> 8;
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
    while (pos <= bytes.size() && bytes.size() - pos >= 8) {  // a padded last chunk may end past the file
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
            if (frames == 0 || frames > MaxSeconds * f.Rate) return std::nullopt;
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
    // The pass band ends at 90 % of the lower Nyquist frequency, so the filter's roll-off is over
    // before it: nothing of the images above it is heard (no tone folds back, no hiss on top).
    const double cutoff = 0.9 * std::min(1.0, ratio);  // of the input's Nyquist
    constexpr double Zeros = 32;                        // sinc zero crossings each side
    const double half = Zeros / cutoff;                 // in input samples
    // Output sample j lies at input position j * from / to: a whole part and one of `phases`
    // fractions, each with its own row of filter taps, worked out once.
    const int64_t step = fromRate / std::gcd(fromRate, toRate);
    const int64_t phases = toRate / std::gcd(fromRate, toRate);
    struct Taps {
        int64_t First = 0;
        std::vector<float> Weights;
    };
    std::vector<Taps> rows;
    auto row = [&](int64_t phase) {
        const double frac = static_cast<double>(phase) / static_cast<double>(phases);
        Taps t;
        t.First = static_cast<int64_t>(std::ceil(frac - half));
        for (int64_t k = t.First; static_cast<double>(k) <= frac + half; ++k) {
            const double x = static_cast<double>(k) - frac;
            t.Weights.push_back(static_cast<float>(cutoff * Sinc(cutoff * x) * Window(x, half)));
        }
        return t;
    };
    constexpr int64_t MostRows = 4096;  // rates without a small common measure get taps per sample
    if (phases <= MostRows) {
        rows.reserve(static_cast<std::size_t>(phases));
        for (int64_t p = 0; p < phases; ++p) rows.push_back(row(p));
    }
    std::vector<float> out(outLength);
    const auto size = static_cast<int64_t>(in.size());
    for (std::size_t j = 0; j < outLength; ++j) {
        const int64_t position = static_cast<int64_t>(j) * step;
        const int64_t base = position / phases, phase = position % phases;
        const Taps own = rows.empty() ? row(phase) : Taps{};
        const Taps& t = rows.empty() ? own : rows[static_cast<std::size_t>(phase)];
        double sum = 0;
        for (std::size_t k = 0; k < t.Weights.size(); ++k) {
            const int64_t i = base + t.First + static_cast<int64_t>(k);
            if (i >= 0 && i < size) sum += static_cast<double>(in[static_cast<std::size_t>(i)]) * t.Weights[k];
        }
        out[j] = static_cast<float>(sum);
    }
    return out;
}

}  // namespace nova
