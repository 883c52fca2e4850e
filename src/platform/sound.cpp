#include "platform/sound.h"

#include <algorithm>
#include <cstdio>

#include "game/game.h"

namespace nova {

void PlaySound(Game& g, int16_t number) {
    if (g.SoundLock != 0) return;
    if (number < 1 || number > 10) return;
    char name[16];
    std::snprintf(name, sizeof name, "s%02d.wav", number);
    PlaySoundFile(g, name);
}

void PlaySoundFile(Game& g, const std::string& fileName) {
    // Plain concatenation of folder and name; a missing file simply plays nothing.
    g.platform.PlayWave(g.platform.WaveFolder() / fileName);
}

void CloseMusic(Game& g) { g.platform.MusicCommand("close MIDI notify"); }

// The once-a-second music status query; no music is ever opened, so nothing acts on the reply.
void OnTimer1(Game& g) { g.platform.MusicCommand("status MIDI mode"); }

// --- the volume ---

VolumeSetting VolumeFromOption(int16_t entry) {
    if (entry >= 0 && entry <= 100) return {100 - entry, false};
    if (entry >= -101 && entry <= -1) return {101 + entry, true};
    return {};
}

int16_t OptionFromVolume(VolumeSetting volume) {
    const int cut = 100 - std::clamp(volume.Percent, 0, 100);
    return static_cast<int16_t>(volume.Muted ? -1 - cut : cut);
}

float VolumeGain(VolumeSetting volume) {
    if (volume.Muted) return 0;
    const float v = static_cast<float>(std::clamp(volume.Percent, 0, 100)) / 100.0f;
    return v * v;
}

void ApplyVolume(Game& g) {
    const VolumeSetting v = VolumeFromOption(g.Options[opt::Volume]);
    g.platform.SetVolume(v.Percent, v.Muted);
}

void OnMuteKey(Game& g, bool down) {
    if (down && !g.MuteKeyHeld) {
        VolumeSetting v = VolumeFromOption(g.Options[opt::Volume]);
        v.Muted = !v.Muted;
        g.Options[opt::Volume] = OptionFromVolume(v);
        ApplyVolume(g);
    }
    g.MuteKeyHeld = down;  // auto-repeat sends more key-downs: only the first one counts
}

// --- the one voice ---


OneVoiceMixer::OneVoiceMixer(int rate)
    : rate_(rate > 0 ? rate : 44100),
      edgeSamples_(static_cast<float>(voice::EdgeRampMs * rate_ / 1000.0)),
      fadeStep_(static_cast<float>(1000.0 / (voice::HandOverFadeMs * rate_))),
      gainStep_(static_cast<float>(1000.0 / (voice::VolumeRampMs * rate_))) {}

void OneVoiceMixer::Play(WaveBuffer wave) {
    if (!wave || wave->empty()) return;
    if (current_.Active() && current_.Pos > 0) {
        // The slot to fade in: a free one, or else the one nearest its end (the quietest).
        Voice* slot = &fading_[0];
        for (Voice& f : fading_) {
            if (!f.Active()) { slot = &f; break; }
            if (f.Fade < slot->Fade) slot = &f;
        }
        *slot = std::move(current_);
    }
    // An effect not yet heard at all (two asked for in one frame) is simply replaced.
    current_ = Voice{std::move(wave), 0, 1};
}

void OneVoiceMixer::SetGain(float gain) {
    targetGain_ = std::clamp(gain, 0.0f, 1.0f);
    if (!started_) gain_ = targetGain_;  // nothing heard yet: nothing to ease from
}

float OneVoiceMixer::Next(Voice& v) const {
    const std::size_t length = v.Wave->size();
    const float fromStart = static_cast<float>(v.Pos + 1), toEnd = static_cast<float>(length - v.Pos);
    const float edge = std::min({1.0f, fromStart / edgeSamples_, toEnd / edgeSamples_});
    const float s = (*v.Wave)[v.Pos] * edge * v.Fade;
    if (++v.Pos >= length) v.Wave.reset();
    return s;
}

void OneVoiceMixer::Render(float* out, std::size_t count) {
    started_ = started_ || count > 0;
    for (std::size_t i = 0; i < count; ++i) {
        float s = current_.Active() ? Next(current_) : 0.0f;
        for (Voice& f : fading_) {
            if (!f.Active()) continue;
            f.Fade -= fadeStep_;
            if (f.Fade <= 0) {
                f.Wave.reset();
                continue;
            }
            s += Next(f);
        }
        gain_ += std::clamp(targetGain_ - gain_, -gainStep_, gainStep_);
        out[i] = s * gain_;
    }
}

std::size_t OneVoiceMixer::SamplesLeft() const { return current_.Active() ? current_.Wave->size() - current_.Pos : 0; }

}  // namespace nova
