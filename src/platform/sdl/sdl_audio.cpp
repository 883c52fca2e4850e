#include "platform/sdl/sdl_audio.h"

#include "platform/wave_file.h"

namespace nova::sdl {

namespace {
// The effects are mono; the device is opened in 32-bit float at whatever rate the hardware
// likes best, and the mixer's output is what SDL gets (it spreads it over the channels).
constexpr int PreferredRate = 44100;  // Hz
constexpr Uint16 DeviceSamples = 512; // per buffer: about 12 ms of latency

// ALSA prints every failed look for a sound card straight to the terminal, eight lines at each
// start on a machine without one; the game stays silent there either way.
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void* SilenceAlsa() {
    void* alsa = SDL_LoadObject("libasound.so.2");
    if (alsa == nullptr) return nullptr;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler"))) {
        set(IgnoreAlsaError);
        return alsa;
    }
    SDL_UnloadObject(alsa);
    return nullptr;
}
}  // namespace

SdlAudio::~SdlAudio() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (alsa_ != nullptr) SDL_UnloadObject(alsa_);
}

void SdlAudio::Open(bool verbose) {
    if (tried_) return;
    tried_ = true;
    if (!verbose) alsa_ = SilenceAlsa();
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = PreferredRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = DeviceSamples;
    want.callback = Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ != 0) {
        mixer_ = std::make_unique<OneVoiceMixer>(spec_.freq);
        mixer_->SetGain(gain_);
        SDL_PauseAudioDevice(device_, 0);
        return;
    }
    // No device: the game stays silent, and the driver's threads that watch for one go.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Callback(void* self, Uint8* stream, int length) {
    auto& audio = *static_cast<SdlAudio*>(self);
    audio.mixer_->Render(reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float));
}

WaveBuffer SdlAudio::Samples(const std::filesystem::path& file) {
    auto [it, added] = cache_.try_emplace(file.string());
    if (added) {
        if (auto wave = LoadWaveFile(file))
            it->second = std::make_shared<const std::vector<float>>(Resample(wave->Mono, wave->Rate, spec_.freq));
    }
    return it->second;
}

void SdlAudio::Play(const std::filesystem::path& file) {
    if (device_ == 0) return;
    WaveBuffer wave = Samples(file);
    if (!wave) return;
    SDL_LockAudioDevice(device_);
    mixer_->Play(std::move(wave));
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::SetGain(float gain) {
    gain_ = gain;
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_->SetGain(gain);
    SDL_UnlockAudioDevice(device_);
}

uint32_t SdlAudio::QueuedBytes() const {
    if (device_ == 0) return 0;
    SDL_LockAudioDevice(device_);
    const std::size_t left = mixer_->SamplesLeft();
    SDL_UnlockAudioDevice(device_);
    return static_cast<uint32_t>(left * sizeof(float));
}

}  // namespace nova::sdl
