#include "platform/sdl/sdl_audio.h"

namespace nova::sdl {

namespace {
// The effects are 16-bit mono; the device is opened in that form and SDL converts for the
// hardware, so every wave needs converting at most once, when it is first loaded.
constexpr int DeviceRate = 44100;       // Hz
constexpr Uint16 DeviceSamples = 512;   // per buffer: about 12 ms of latency

std::vector<uint8_t> Convert(const SDL_AudioSpec& from, const Uint8* data, Uint32 length,
                             const SDL_AudioSpec& to) {
    std::vector<uint8_t> out;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(from.format, from.channels, from.freq, to.format, to.channels, to.freq);
    if (stream == nullptr) return out;
    if (SDL_AudioStreamPut(stream, data, static_cast<int>(length)) == 0 && SDL_AudioStreamFlush(stream) == 0) {
        const int available = SDL_AudioStreamAvailable(stream);
        if (available > 0) {
            out.resize(static_cast<std::size_t>(available));
            const int got = SDL_AudioStreamGet(stream, out.data(), available);
            out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        }
    }
    SDL_FreeAudioStream(stream);
    return out;
}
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
    want.freq = DeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = DeviceSamples;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, 0);
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, 0);
        return;
    }
    // No device: the game stays silent, and the driver's threads that watch for one go.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const std::vector<uint8_t>& SdlAudio::Samples(const std::filesystem::path& file) {
    // SDL takes UTF-8 names everywhere (on Windows too, where the path's own form is UTF-16).
    const std::u8string name = file.u8string();
    const std::string utf8(name.begin(), name.end());
    auto [it, added] = cache_.try_emplace(utf8);
    if (!added) return it->second;
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(utf8.c_str(), &spec, &data, &length) != nullptr) {
        it->second = Convert(spec, data, length, spec_);
        SDL_FreeWAV(data);
    }
    return it->second;
}

void SdlAudio::Play(const std::filesystem::path& file) {
    if (device_ == 0) return;
    const auto& samples = Samples(file);
    if (samples.empty()) return;
    SDL_ClearQueuedAudio(device_);  // one voice: the new effect cuts off the old one
    SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size()));
}

uint32_t SdlAudio::QueuedBytes() const { return device_ != 0 ? SDL_GetQueuedAudioSize(device_) : 0; }

}  // namespace nova::sdl
