// The desktop's sound through SDL's disk driver, which writes what the audio callback mixed to
// a file: a long blast cut at its loudest sample by the cursor blip, heard without a click, and
// the volume.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/sdl/sdl_audio.h"
#include "platform/wave_file.h"
#include "support/click_meter.h"

namespace nova {
namespace {

class DiskAudio : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        file_ = std::filesystem::temp_directory_path() / ("novaray-disk-audio-" + std::to_string(getpid()) + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    }
    void TearDown() override {
        if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::remove(file_);
    }
    std::vector<float> Written() const {
        std::ifstream in(file_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<float> out(bytes.size() / sizeof(float));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
        return out;
    }
    static std::filesystem::path Wave(const char* name) { return std::filesystem::path(NOVA_SOURCE_DIR) / "d" / name; }
    static void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    std::filesystem::path file_;
};

TEST_F(DiskAudio, TheCallbackMixesAHandOverWithoutAClick) {
    float loudest = 0;
    {
        sdl::SdlAudio audio;
        audio.Open();
        ASSERT_TRUE(audio.IsOpen());
        ASSERT_GE(audio.Rate(), 44100) << "the click meter listens above 16 kHz";
        audio.Play(Wave("s04.wav"));
        Wait(150);
        audio.Play(Wave("s02.wav"));  // a chain, each blast cutting the last while it is loud
        Wait(60);
        audio.Play(Wave("s02.wav"));
        Wait(60);
        audio.Play(Wave("s09.wav"));
        Wait(400);
    }
    const auto out = Written();
    ASSERT_GT(out.size(), 44100u / 2);
    for (float v : out) loudest = std::max(loudest, std::fabs(v));
    EXPECT_GT(loudest, 0.5f) << "the blasts were heard";
    EXPECT_LE(testing::LoudestAbove(out, 16000, 44100), 0.002f);
}

TEST_F(DiskAudio, TheVolumeScalesWhatTheCallbackWrites) {
    {
        sdl::SdlAudio audio;
        audio.SetGain(0.25f);  // before the device is open: kept for it
        audio.Open();
        ASSERT_TRUE(audio.IsOpen());
        audio.Play(Wave("s04.wav"));
        Wait(500);
    }
    const auto out = Written();
    const auto wave = LoadWaveFile(Wave("s04.wav"));
    ASSERT_TRUE(wave);
    float loudestOut = 0, loudestWave = 0;
    for (float v : out) loudestOut = std::max(loudestOut, std::fabs(v));
    for (float v : wave->Mono) loudestWave = std::max(loudestWave, std::fabs(v));
    EXPECT_NEAR(loudestOut, 0.25f * loudestWave, 0.05f);
}

}  // namespace
}  // namespace nova
