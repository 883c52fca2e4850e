// Starting the SDL platform: a display that cannot be reached is named in one line of our own,
// the folders chosen at start-up are the ones the game reads and writes, and the sound card is
// looked for only once the first picture is up.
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

// Sets environment variables for one test and puts back what was there.
class ScopedEnv {
public:
    void Set(const char* name, const char* value) {
        Remember(name);
        if (value == nullptr) ::unsetenv(name); else ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        for (auto& [name, old] : saved_) {
            if (old) ::setenv(name.c_str(), old->c_str(), 1); else ::unsetenv(name.c_str());
        }
    }

private:
    void Remember(const char* name) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::string StartError() {
    try {
        SdlPlatform platform;
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(started)";
}

TEST(SdlStart, AnUnreachableDisplayIsNamedInTheError) {
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", "x11");  // only X, so no other way to a screen is tried
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("DISPLAY", ":987");
    EXPECT_NE(StartError().find("no display reachable: DISPLAY=:987 cannot be opened"), std::string::npos)
        << StartError();
    env.Set("DISPLAY", nullptr);
    EXPECT_NE(StartError().find("no display reachable: DISPLAY is not set"), std::string::npos) << StartError();
}

TEST(SdlStart, UsesTheFoldersChosenAtStartUp) {
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", "dummy");
    env.Set("SDL_AUDIODRIVER", "dummy");
    GamePaths paths;
    paths.DataFolder = "/home/ann/.local/share/novaray";
    paths.WaveFolder = "/usr/share/novaray";
    SdlPlatform chosen(SdlStart{paths, false});
    EXPECT_EQ(chosen.DataFolder(), paths.DataFolder);
    EXPECT_EQ(chosen.WaveFolder(), paths.WaveFolder);
}

TEST(SdlStart, WithoutAChoiceEverythingIsBesideTheProgram) {
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", "dummy");
    env.Set("SDL_AUDIODRIVER", "dummy");
    SdlPlatform plain;
    EXPECT_EQ(plain.DataFolder(), plain.ProgramFolder() / "d");
    EXPECT_EQ(plain.WaveFolder(), plain.ProgramFolder() / "d");
}

TEST(SdlStart, WithoutAReachableDisplayTheErrorSaysWhichDisplayWasTried) {
    struct Case {
        const char* display;   // nullptr: not set
        const char* expected;  // part of the message
    };
    // Nothing listens on port 6000 + 5999 of this machine.
    const Case cases[] = {{"127.0.0.1:5999", "no display reachable: DISPLAY=127.0.0.1:5999 cannot be opened"},
                          {nullptr, "DISPLAY is not set"}};
    for (const Case& c : cases) {
        ScopedEnv env;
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
TEST(SdlStart, SoundOpensOnceTheFirstFrameIsShownAndPlaysWhatWasAskedBefore) {
    ScopedEnv env;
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
