#pragma once
// Sound effects on SDL's queued audio: one voice, where a new wave cuts off the one playing.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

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
    // Plays the wave at `file`, loaded and converted on first use; a file that cannot be
    // loaded plays nothing, now and later.
    void Play(const std::filesystem::path& file);
    uint32_t QueuedBytes() const;  // of the device's format; 0 without a device

private:
    const std::vector<uint8_t>& Samples(const std::filesystem::path& file);

    bool tried_ = false;
    void* alsa_ = nullptr;  // the ALSA library, held while its error printer is ours
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    std::map<std::string, std::vector<uint8_t>> cache_;  // by path; empty = cannot be played
};

}  // namespace nova::sdl
