// Starting the SDL platform: a display that cannot be reached is named in the error, and the
// folders chosen at start-up are the ones the game reads and writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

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

}  // namespace
}  // namespace nova
