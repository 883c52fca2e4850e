#pragma once
// Sound effects through the game's own mixer (platform/sound.h), fed from SDL's audio callback:
// one voice, where a new wave takes the place of the one playing with a short fade, not a cut.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/sound.h"

namespace nova::sdl {

class SdlAudio {
public:
    SdlAudio() = default;
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the output device; tried once only: without a device the game stays silent. Unless
    // `verbose`, the sound library's complaints about missing sound cards are not printed.
    void Open(bool verbose = false);
    bool IsOpen() const { return device_ != 0; }
    bool Tried() const { return tried_; }
    int Rate() const { return spec_.freq; }  // of the device; 0 before it is open
    // Plays the wave at `file`, loaded and brought to the device's rate on first use; a file
    // that cannot be loaded plays nothing, now and later.
    void Play(const std::filesystem::path& file);
    void SetGain(float gain);          // the volume; kept for a device opened later
    uint32_t QueuedBytes() const;      // what is left of the effect playing, as 32-bit samples

private:
    WaveBuffer Samples(const std::filesystem::path& file);
    static void Callback(void* self, Uint8* stream, int length);

    bool tried_ = false;
    void* alsa_ = nullptr;  // the ALSA library, held while its error printer is ours
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    float gain_ = 1;
    std::unique_ptr<OneVoiceMixer> mixer_;     // rendered on SDL's audio thread, under its lock
    std::map<std::string, WaveBuffer> cache_;  // by path; empty = cannot be played
};

}  // namespace nova::sdl
