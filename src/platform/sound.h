#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nova {
struct Game;

// Effect 1..10 (d/s01.wav .. d/s10.wav); silent while SoundLock is not 0.
void PlaySound(Game& g, int16_t number);
void PlaySoundFile(Game& g, const std::string& fileName);
void CloseMusic(Game& g);
void OnTimer1(Game& g);  // every 1000 ms while messages are processed

// --- the volume: option.dat entry 6, --volume N and the M key ---
struct VolumeSetting {
    int Percent = 100;   // 0..100
    bool Muted = false;  // by the M key; the volume comes back as it was
};
// Entry 6 holds 100 minus the volume, so the 0 of older files is full volume; while muted it
// holds -1 minus that (-1: muted at full volume, -101: muted at 0). Anything else is full volume.
VolumeSetting VolumeFromOption(int16_t entry);
int16_t OptionFromVolume(VolumeSetting volume);
// What the mix is multiplied by: the square of the volume (half the volume, a quarter of the
// amplitude: about -12 dB), 0 when muted.
float VolumeGain(VolumeSetting volume);
// Tells the platform the volume held in Options (start-up, --volume, the M key).
void ApplyVolume(Game& g);
// The M key: mute, and press again for the sound back. Held down, it acts once.
void OnMuteKey(Game& g, bool down);

// --- the one voice ---
// Both doors play the effects the same way: a new effect starts at once and takes the place of
// the one playing, which fades out over HandOverFadeMs instead of being cut (a cut mid-waveform
// clicks); every wave starts from zero and ends at zero over EdgeRampMs; a change of volume is
// eased in over VolumeRampMs. As heard it stays one voice: the old effect is gone within 5 ms.
namespace voice {
constexpr double HandOverFadeMs = 4;
constexpr double EdgeRampMs = 1.5;
constexpr double VolumeRampMs = 5;
}  // namespace voice

using WaveBuffer = std::shared_ptr<const std::vector<float>>;  // mono, -1..1, at the mixer's rate

// The desktop's mixer (fed from SDL's audio callback) and the test platform's recorder. Not
// thread-safe by itself: the caller locks around Play and SetGain while another thread renders.
class OneVoiceMixer {
public:
    explicit OneVoiceMixer(int rate);
    int Rate() const { return rate_; }
    // From the next sample rendered. An empty wave plays nothing and leaves the old one playing.
    void Play(WaveBuffer wave);
    void SetGain(float gain);
    // Writes the next `count` samples of the mix.
    void Render(float* out, std::size_t count);
    std::size_t SamplesLeft() const;  // of the effect playing now; 0 when silent

private:
    struct Voice {
        WaveBuffer Wave;
        std::size_t Pos = 0;
        float Fade = 1;  // 1 while it is the voice; falls to 0 once replaced
        bool Active() const { return Wave != nullptr; }
    };
    float Next(Voice& v) const;

    int rate_;
    float edgeSamples_, fadeStep_, gainStep_;
    Voice current_;
    std::array<Voice, 3> fading_{};  // more hand-overs within one fade are not possible in play
    float gain_ = 1, targetGain_ = 1;
    bool started_ = false;  // a sample has been rendered
};

}  // namespace nova
