// The one voice as the game mixes it: hand-overs without clicks, each effect at full level
// within 5 ms, every wave played whole, and the volume.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "platform/sound.h"
#include "platform/wave_file.h"
#include "support/click_meter.h"

namespace nova {
namespace {

constexpr int Rate = 44100;  // Hz, the usual output
constexpr std::size_t Ms = Rate / 1000;

std::filesystem::path WavePath(int effect) {
    char name[32];
    std::snprintf(name, sizeof name, "s%02d.wav", effect);
    return std::filesystem::path(NOVA_SOURCE_DIR) / "d" / name;
}

// The committed effects at the output's rate; [0] is unused.
using Waves = std::array<WaveBuffer, 11>;
const Waves& CommittedWaves() {
    static const Waves waves = [] {
        Waves w{};
        for (int e = 1; e <= 10; ++e) {
            const auto wave = LoadWaveFile(WavePath(e));
            if (wave) w[e] = std::make_shared<const std::vector<float>>(Resample(wave->Mono, wave->Rate, Rate));
        }
        return w;
    }();
    return waves;
}

std::size_t LoudestSampleOf(const std::vector<float>& s) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::fabs(s[i]) > std::fabs(s[at])) at = i;
    return at;
}

// Stand-ins as smooth as a sound can be (a 150 Hz tone at 0.9 of full scale, the length of each
// effect, at its peak where the effect has its loudest sample): any step in their mix is the
// mixer's own doing.
Waves SmoothStandIns(const Waves& real) {
    Waves w{};
    for (int e = 1; e <= 10; ++e) {
        const std::size_t peak = LoudestSampleOf(*real[e]);
        std::vector<float> tone(real[e]->size());
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.9f * static_cast<float>(std::cos(2 * std::numbers::pi * 150.0 *
                                                          (static_cast<double>(i) - static_cast<double>(peak)) / Rate));
        w[e] = std::make_shared<const std::vector<float>>(std::move(tone));
    }
    return w;
}

struct Cue {
    std::size_t At;  // sample of the output
    int Effect;
};

// The worst of a real game: a boss under fire (the hit tick every 62 ms, the escorts' blasts
// cut by it), a chain of enemy blasts each cut by the next while still loud, then every longer
// effect cut by the cursor blip at its loudest sample.
std::vector<Cue> WorstPattern(const Waves& waves) {
    std::vector<Cue> cues;
    for (std::size_t t = 0; t < 1000 * Ms; t += 62 * Ms) {
        cues.push_back({t, 1});
        if ((t / (62 * Ms)) % 2 == 1) cues.push_back({t + 31 * Ms, 2});
    }
    for (std::size_t t = 1000 * Ms; t < 2000 * Ms; t += 93 * Ms) cues.push_back({t, 2});
    std::size_t t = 2000 * Ms;
    for (int e : {2, 3, 4, 5, 6, 7, 8, 10}) {
        const std::size_t peak = LoudestSampleOf(*waves[e]);
        cues.push_back({t, e});
        cues.push_back({t + peak, 9});
        t += peak + 100 * Ms;
    }
    return cues;
}

std::size_t EndOf(const std::vector<Cue>& cues) { return cues.back().At + 300 * Ms; }

std::vector<float> MixedByTheGame(const std::vector<Cue>& cues, const Waves& waves, float gain = 1) {
    OneVoiceMixer mixer(Rate);
    mixer.SetGain(gain);
    std::vector<float> out(EndOf(cues));
    std::size_t done = 0;
    for (const Cue& c : cues) {
        mixer.Render(out.data() + done, c.At - done);
        done = c.At;
        mixer.Play(waves[c.Effect]);
    }
    mixer.Render(out.data() + done, out.size() - done);
    return out;
}

// What clearing the queue and queueing the new wave did: the old sound dropped mid-waveform.
std::vector<float> PlainCuts(const std::vector<Cue>& cues, const Waves& waves) {
    std::vector<float> out(EndOf(cues));
    for (std::size_t k = 0; k < cues.size(); ++k) {
        const std::size_t end = k + 1 < cues.size() ? cues[k + 1].At : out.size();
        const auto& w = *waves[cues[k].Effect];
        for (std::size_t i = cues[k].At; i < end && i - cues[k].At < w.size(); ++i) out[i] = w[i - cues[k].At];
    }
    return out;
}

// From 5 ms after its start until the next effect (or its own end ramp), the output is the new
// effect alone, at full level: nothing of the old one is left.
void ExpectEachEffectAloneWithin5Ms(const std::vector<float>& out, const std::vector<Cue>& cues, const Waves& waves,
                                    float gain) {
    const std::size_t edge = static_cast<std::size_t>(voice::EdgeRampMs * Ms) + 1;
    for (std::size_t k = 0; k < cues.size(); ++k) {
        const auto& w = *waves[cues[k].Effect];
        const std::size_t next = k + 1 < cues.size() ? cues[k + 1].At : out.size();
        const std::size_t end = std::min(next, cues[k].At + w.size() - edge);
        for (std::size_t i = cues[k].At + 5 * Ms; i < end; ++i) {
            ASSERT_NEAR(out[i], gain * w[i - cues[k].At], 1e-5f)
                << "effect " << cues[k].Effect << " started at " << cues[k].At << ", sample " << i;
        }
    }
}

TEST(OneVoiceMixer, TheWorstHandOversOfAGameHaveNoStepAndEachNewEffectIsAloneWithin5Ms) {
    const Waves& real = CommittedWaves();
    for (int e = 1; e <= 10; ++e) ASSERT_TRUE(real[e]) << WavePath(e);
    const Waves smooth = SmoothStandIns(real);
    const auto cues = WorstPattern(real);

    // The smooth stand-ins move at most 0.02 a sample by themselves; ramps and fades add a little.
    constexpr float StepBound = 0.05f;
    const auto ours = MixedByTheGame(cues, smooth);
    EXPECT_LE(testing::LargestStep(ours), StepBound);
    EXPECT_GT(testing::LargestStep(PlainCuts(cues, smooth)), 10 * StepBound) << "the check sees plain cuts";
    ExpectEachEffectAloneWithin5Ms(ours, cues, smooth, 1);

    // The real effects: nothing above 16 kHz, where a click is all that could put anything.
    constexpr float ClickBound = 0.002f;
    const auto heard = MixedByTheGame(cues, real);
    EXPECT_LE(testing::LoudestAbove(heard, 16000, Rate), ClickBound);
    EXPECT_GT(testing::LoudestAbove(PlainCuts(cues, real), 16000, Rate), 5 * ClickBound) << "the check hears plain cuts";
    ExpectEachEffectAloneWithin5Ms(heard, cues, real, 1);
}

TEST(OneVoiceMixer, EveryCommittedWavePlaysWholeAndEndsInSilence) {
    for (int e = 1; e <= 10; ++e) {
        const auto& wave = *CommittedWaves()[e];
        OneVoiceMixer mixer(Rate);
        mixer.Play(CommittedWaves()[e]);
        EXPECT_EQ(mixer.SamplesLeft(), wave.size());
        std::vector<float> out(wave.size() + 100);
        mixer.Render(out.data(), out.size());
        EXPECT_EQ(mixer.SamplesLeft(), 0u);
        double in = 0, played = 0;
        for (float v : wave) in += v * v;
        for (float v : out) played += v * v;
        EXPECT_NEAR(played / in, 1.0, 0.03) << "s" << e << ": its energy, all but the edge ramps' share";
        for (std::size_t i = wave.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << "s" << e;
        EXPECT_LE(std::fabs(out[wave.size() - 1]), 0.001f) << "s" << e << " ends at zero";
    }
}

TEST(OneVoiceMixer, TwoEffectsAskedForBeforeAnySampleOnlyTheLaterIsHeard) {
    const Waves& w = CommittedWaves();
    OneVoiceMixer mixer(Rate);
    mixer.Play(w[4]);
    mixer.Play(w[9]);
    std::vector<float> out(w[9]->size() + 10);
    mixer.Render(out.data(), out.size());
    const std::size_t edge = static_cast<std::size_t>(voice::EdgeRampMs * Ms) + 1;
    for (std::size_t i = edge; i + edge < w[9]->size(); ++i) ASSERT_NEAR(out[i], (*w[9])[i], 1e-6f) << i;
    EXPECT_EQ(out.back(), 0.0f);
}

TEST(OneVoiceMixer, AnEmptyWavePlaysNothingAndLeavesTheOldOnePlaying) {
    const Waves& w = CommittedWaves();
    OneVoiceMixer mixer(Rate);
    mixer.Play(w[3]);
    std::vector<float> out(100);
    mixer.Render(out.data(), out.size());
    const std::size_t left = mixer.SamplesLeft();
    mixer.Play(nullptr);
    mixer.Play(std::make_shared<const std::vector<float>>());
    EXPECT_EQ(mixer.SamplesLeft(), left);
}

TEST(OneVoiceMixer, TheVolumeScalesTheMixAndAChangeOfItIsEasedIn) {
    const Waves smooth = SmoothStandIns(CommittedWaves());
    const std::vector<Cue> cues = {{0, 4}, {200 * Ms, 8}};
    const auto quarter = MixedByTheGame(cues, smooth, 0.25f);
    ExpectEachEffectAloneWithin5Ms(quarter, cues, smooth, 0.25f);

    // Muted at the loudest sample of the blast, then back: no step either way.
    OneVoiceMixer mixer(Rate);
    mixer.Play(smooth[4]);
    const std::size_t peak = LoudestSampleOf(*CommittedWaves()[4]);
    std::vector<float> out(peak + 400 * Ms);
    mixer.Render(out.data(), peak);
    mixer.SetGain(0);
    mixer.Render(out.data() + peak, 100 * Ms);
    EXPECT_EQ(out[peak + 100 * Ms - 1], 0.0f) << "silent once eased out";
    mixer.SetGain(1);
    mixer.Render(out.data() + peak + 100 * Ms, out.size() - peak - 100 * Ms);
    EXPECT_LE(testing::LargestStep(out), 0.05f);
    EXPECT_GT(std::fabs(out.back()) + std::fabs(out[out.size() - 50]), 0.0f) << "and heard again";
}

// --- the volume setting kept in option.dat entry 6 ---

TEST(VolumeSetting, Entry6HoldsTheVolumeAndTheMuteTheZeroOfOlderFilesIsFullVolume) {
    struct Case {
        int16_t Entry;
        int Percent;
        bool Muted;
    };
    for (const Case& c : {Case{0, 100, false}, Case{40, 60, false}, Case{100, 0, false}, Case{-1, 100, true},
                          Case{-41, 60, true}, Case{-101, 0, true}}) {
        const VolumeSetting v = VolumeFromOption(c.Entry);
        EXPECT_EQ(v.Percent, c.Percent) << c.Entry;
        EXPECT_EQ(v.Muted, c.Muted) << c.Entry;
        EXPECT_EQ(OptionFromVolume(v), c.Entry);
    }
    for (int16_t damaged : {101, 32767, -102, -32768}) {
        const VolumeSetting v = VolumeFromOption(damaged);
        EXPECT_EQ(v.Percent, 100) << damaged;
        EXPECT_FALSE(v.Muted) << damaged;
    }
    EXPECT_FLOAT_EQ(VolumeGain({100, false}), 1.0f);
    EXPECT_FLOAT_EQ(VolumeGain({50, false}), 0.25f);
    EXPECT_FLOAT_EQ(VolumeGain({0, false}), 0.0f);
    EXPECT_FLOAT_EQ(VolumeGain({100, true}), 0.0f);
}

}  // namespace
}  // namespace nova
