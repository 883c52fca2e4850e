// Starting the SDL side where no window can be opened: one line of our own that says why.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include <filesystem>

#include "platform/sdl/sdl_platform.h"

namespace nova {
namespace {

// Sets or removes environment variables for one test and puts them back afterwards.
class EnvironmentScope {
public:
    ~EnvironmentScope() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }
    void Set(const std::string& name, const char* value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        if (value != nullptr) setenv(name.c_str(), value, 1);
        else unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(SdlStartTest, WithoutAReachableDisplayTheErrorSaysWhichDisplayWasTried) {
    struct Case {
        const char* display;   // nullptr: not set
        const char* expected;  // part of the message
    };
    // Nothing listens on port 6000 + 5999 of this machine.
    const Case cases[] = {{"127.0.0.1:5999", "cannot reach the display DISPLAY=127.0.0.1:5999"},
                          {nullptr, "DISPLAY is not set"}};
    for (const Case& c : cases) {
        EnvironmentScope env;
        env.Set("SDL_VIDEODRIVER", nullptr);  // as a player starts it: SDL picks the driver
        env.Set("WAYLAND_DISPLAY", nullptr);
        env.Set("XDG_RUNTIME_DIR", nullptr);
        env.Set("DISPLAY", c.display);
        try {
            SdlPlatform platform;
            GTEST_SKIP() << "a display was found after all (" << (c.display ? c.display : "unset") << ")";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
            EXPECT_EQ(message.find("is DISPLAY set"), std::string::npos) << message;
        }
    }
}

// Looking for a sound card waits for the first picture; the opening's first sound, asked for
// before it, is not lost but plays as soon as the sound is open.
TEST(SdlStartTest, SoundOpensOnceTheFirstFrameIsShownAndPlaysWhatWasAskedBefore) {
    EnvironmentScope env;
    env.Set("SDL_VIDEODRIVER", "dummy");
    env.Set("SDL_AUDIODRIVER", nullptr);  // as a player starts it
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");  // yet a device that is always there
    SdlPlatform platform;
    EXPECT_FALSE(platform.AudioOpen());
    const std::filesystem::path d = std::filesystem::path(NOVA_SOURCE_DIR) / "d";
    platform.PlayWave(d / "s09.wav");
    platform.PlayWave(d / "s04.wav");  // the last one asked for is the one that plays
    EXPECT_EQ(platform.QueuedAudioBytes(), 0u);
    platform.ProcessMessages();  // the window is still hidden: nothing is shown
    EXPECT_FALSE(platform.AudioOpen());
    platform.ShowWindow();
    platform.ShowFrame(Image(SurfaceSize, SurfaceSize, 0x00102030));
    platform.ProcessMessages();
    ASSERT_TRUE(platform.AudioOpen());
    const uint32_t queued = platform.QueuedAudioBytes();
    EXPECT_GT(queued, 0u);
    platform.PlayWave(d / "s09.wav");  // from now on straight away; the short blip replaces it
    EXPECT_LT(platform.QueuedAudioBytes(), queued / 4);
}

}  // namespace
}  // namespace nova
