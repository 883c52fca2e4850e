// Measures the ten sound effects and holds them to how the game means them to sound: prints
// each one's loudness (EBU R128 momentary loudness, the loudest 400 ms), the same after a
// 300 Hz high-pass (what a laptop's or a phone's speaker leaves), its energy under 200 Hz, its
// DC offset, its peak, its first and last samples and its length, then checks the loudness order and the
// limits below. Exit status 0 when everything holds, 1 when something does not, 2 when a wave
// cannot be read.
//
// Usage: novaray_sound_check [folder with s01.wav .. s10.wav]
#include <ebur128.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "platform/wave_file.h"

namespace {

struct Effect {
    const char* File;
    const char* Event;
    int Tier;            // 1 loudest .. 4 quietest: every effect of a tier is louder than the next tier's
    bool Explosion;
    bool PeakFirst;      // its loudest sample at its start: each restart in a chain is heard as a new blast
    double LongestSeconds;
};
constexpr std::array<Effect, 10> Effects = {{
    {"s01.wav", "hit, enemy survives", 4, false, false, 0.1},
    {"s02.wav", "enemy destroyed", 2, true, true, 0.4},  // short enough for chains
    {"s03.wav", "ship destroyed", 1, true, false, 1.5},
    {"s04.wav", "boss destroyed", 1, true, false, 1.5},
    {"s05.wav", "charge shot", 2, false, false, 0.6},
    {"s06.wav", "start / opening / leaving", 2, false, false, 2.0},
    {"s07.wav", "charge full", 3, false, false, 0.6},
    {"s08.wav", "extra ship / ranking", 2, false, false, 1.0},
    {"s09.wav", "cursor", 4, false, false, 0.1},
    {"s10.wav", "confirm", 3, false, false, 0.6},
}};
constexpr double TierGapLu = 1.0;        // between the quietest of a tier and the loudest of the next
constexpr double MaxLowShare = 0.5;      // of an explosion's energy under 200 Hz
constexpr double MaxDcPercent = 0.1;
constexpr double MaxEdgeSample = 0.01;   // of full scale, at the first and the last sample
constexpr double MaxPeak = 0.7;          // of full scale: the rest is headroom for a hand-over's overlap
constexpr double ExplosionPeakWithin = 0.02;  // s, where a PeakFirst effect's loudest sample lies

struct Biquad {
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};
Biquad Filter(bool high, double freq, double q, int rate) {
    const double w = 2 * std::numbers::pi * freq / rate, c = std::cos(w), a = std::sin(w) / (2 * q);
    const double a0 = 1 + a;
    const double b0 = high ? (1 + c) / 2 : (1 - c) / 2, b1 = high ? -(1 + c) : 1 - c;
    return {b0 / a0, b1 / a0, b0 / a0, -2 * c / a0, (1 - a) / a0};
}
// Fourth-order Butterworth: two sections.
std::vector<float> Butterworth4(const std::vector<float>& in, bool high, double freq, int rate) {
    Biquad s1 = Filter(high, freq, 0.5412, rate), s2 = Filter(high, freq, 1.3066, rate);
    std::vector<float> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = static_cast<float>(s2(s1(in[i])));
    return out;
}

double Energy(const std::vector<float>& s) {
    double e = 0;
    for (float v : s) e += static_cast<double>(v) * v;
    return e;
}

// The loudest momentary loudness (400 ms window, 10 ms steps), the sound followed by silence.
double LoudestMomentary(std::vector<float> s, int rate) {
    ebur128_state* st = ebur128_init(1, static_cast<unsigned>(rate), EBUR128_MODE_M);
    if (st == nullptr) return -HUGE_VAL;
    s.resize(s.size() + static_cast<std::size_t>(rate) * 4 / 10, 0.0f);
    const std::size_t step = static_cast<std::size_t>(rate) / 100;
    double loudest = -HUGE_VAL;
    for (std::size_t at = 0; at < s.size(); at += step) {
        const std::size_t n = std::min(step, s.size() - at);
        ebur128_add_frames_float(st, s.data() + at, n);
        double m = -HUGE_VAL;
        if (ebur128_loudness_momentary(st, &m) == EBUR128_SUCCESS && std::isfinite(m)) loudest = std::max(loudest, m);
    }
    ebur128_destroy(&st);
    return loudest;
}

struct Measured {
    double Lufs, HighPassedLufs, LowShare, DcPercent, First, Last, Seconds, PeakAt, Peak;
};

Measured Measure(const nova::WaveSamples& w) {
    const auto& s = w.Mono;
    Measured m{};
    m.Lufs = LoudestMomentary(s, w.Rate);
    m.HighPassedLufs = LoudestMomentary(Butterworth4(s, true, 300, w.Rate), w.Rate);
    const double total = Energy(s);
    m.LowShare = total > 0 ? Energy(Butterworth4(s, false, 200, w.Rate)) / total : 0;
    double sum = 0;
    for (float v : s) sum += v;
    m.DcPercent = 100.0 * sum / static_cast<double>(s.size());
    m.First = s.front();
    m.Last = s.back();
    m.Seconds = static_cast<double>(s.size()) / w.Rate;
    std::size_t peak = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::fabs(s[i]) > std::fabs(s[peak])) peak = i;
    m.PeakAt = static_cast<double>(peak) / w.Rate;
    m.Peak = std::fabs(s[peak]);
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "d";
    std::array<Measured, Effects.size()> m{};
    for (std::size_t i = 0; i < Effects.size(); ++i) {
        const auto wave = nova::LoadWaveFile(folder / Effects[i].File);
        if (!wave) {
            std::fprintf(stderr, "sound-check: cannot read %s\n", (folder / Effects[i].File).c_str());
            return 2;
        }
        m[i] = Measure(*wave);
    }

    std::printf("| effect | tier | loudness (LUFS, loudest 400 ms) | after a 300 Hz high-pass | energy under 200 Hz "
                "| DC offset | peak | first / last sample | length |\n|---|---|---|---|---|---|---|---|---|\n");
    for (std::size_t i = 0; i < Effects.size(); ++i) {
        std::printf("| %.3s %s | %d | %.1f | %.1f | %.0f %% | %.3f %% | %.2f | %.4f / %.4f | %.3f s |\n", Effects[i].File,
                    Effects[i].Event, Effects[i].Tier, m[i].Lufs, m[i].HighPassedLufs, 100 * m[i].LowShare,
                    m[i].DcPercent, m[i].Peak, m[i].First, m[i].Last, m[i].Seconds);
    }

    std::vector<std::string> faults;
    auto fault = [&](std::size_t i, const std::string& what) { faults.push_back(std::string(Effects[i].File) + ": " + what); };
    for (std::size_t i = 0; i < Effects.size(); ++i) {
        const Effect& e = Effects[i];
        for (std::size_t j = 0; j < Effects.size(); ++j) {
            if (Effects[j].Tier == e.Tier + 1 && m[i].Lufs < m[j].Lufs + TierGapLu)
                fault(i, "not " + std::to_string(TierGapLu).substr(0, 3) + " LU louder than " + Effects[j].File);
            // After the high-pass an explosion still carries over the quiet half of the effects.
            if (e.Explosion && Effects[j].Tier >= 3 && m[i].HighPassedLufs < m[j].Lufs)
                fault(i, std::string("high-passed, quieter than ") + Effects[j].File);
        }
        if (e.Explosion && m[i].LowShare > MaxLowShare) fault(i, "more than half its energy under 200 Hz");
        if (e.PeakFirst && m[i].PeakAt > ExplosionPeakWithin) fault(i, "its loudest sample is not at its start");
        if (m[i].Peak > MaxPeak + 1e-4) fault(i, "peaks above 0.7 of full scale");
        if (std::fabs(m[i].DcPercent) > MaxDcPercent) fault(i, "DC offset above 0.1 %");
        if (std::fabs(m[i].First) > MaxEdgeSample || std::fabs(m[i].Last) > MaxEdgeSample)
            fault(i, "does not start and end at zero");
        if (m[i].Seconds > e.LongestSeconds) fault(i, "longer than " + std::to_string(e.LongestSeconds).substr(0, 3) + " s");
    }
    std::printf("\nTiers: 1 boss blast, ship's death; 2 enemy destroyed, extra ship, start jingle, charge shot; "
                "3 charge full, confirm; 4 cursor, hit tick.\n");
    if (faults.empty()) {
        std::printf("All checks hold: the tiers' order, explosions' low end and start, peaks, DC, edges, lengths.\n");
        return 0;
    }
    for (const auto& f : faults) std::printf("FAULT %s\n", f.c_str());
    return 1;
}
