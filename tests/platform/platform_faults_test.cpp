// The real platform (SDL's dummy video) on a machine with faults: no sound device, no joystick,
// a joystick pulled out in the middle of a game. The game starts, runs on, and what it reads
// from a device that is gone is a centred stick with no buttons.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "game/game.h"
#include "platform/input.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/shell.h"

namespace nova {
namespace {

// A stick held down: it moves nothing on the opening and the title, so the game runs on there.
struct VirtualStick {
    int index = -1;
    SDL_Joystick* stick = nullptr;
    void PlugIn() {
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
        stick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        if (!stick) return;
        SDL_JoystickSetVirtualAxis(stick, 1, SDL_JOYSTICK_AXIS_MAX);
    }
    void PullOut() {
        if (stick) SDL_JoystickClose(stick);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        stick = nullptr;
        index = -1;
    }
};

struct PlatformFault {
    const char* name;
    const char* audioDriver;
    bool stickAtStart;        // plugged in before the game starts
    int pullOutAfterPasses;   // -1: never
    bool audioExpected;
};

TEST(PlatformFaults, TheGamePlaysOnAndReadsAGoneDeviceAsIdle) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const PlatformFault cases[] = {
        {"sound device and joystick", "dummy", true, -1, true},
        {"no sound device", "no-such-sound-driver", false, -1, false},
        {"no joystick", "dummy", false, -1, true},
        {"joystick pulled out midway", "dummy", true, 40, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("SDL_AUDIODRIVER", c.audioDriver, 1);
        SdlPlatform platform;
        EXPECT_EQ(platform.AudioOpen(), c.audioExpected);
        VirtualStick stick;
        if (c.stickAtStart) {
            stick.PlugIn();
            ASSERT_NE(stick.stick, nullptr) << SDL_GetError();
        }
        auto game = std::make_unique<Game>(platform);
        Game& g = *game;
        ASSERT_NO_THROW(RunStartup(g, 11));
        g.FrameWait = 0;
        EXPECT_EQ(g.JoyId >= 0, c.stickAtStart);
        for (int pass = 0; pass < 80; ++pass) {
            if (pass == c.pullOutAfterPasses) stick.PullOut();
            ASSERT_NO_THROW(RunPass(g)) << "pass " << pass;
            g.FrameWait = 0;
            PollInput(g);
            const bool stickThere = c.stickAtStart && (c.pullOutAfterPasses < 0 || pass < c.pullOutAfterPasses);
            EXPECT_EQ(g.KeyNow[btn::Down], stickThere ? 1 : 0) << "pass " << pass;
            if (::testing::Test::HasFailure()) break;
        }
        // Every effect, whether or not there is a device to hear it on.
        for (int n = 1; n <= 10; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "s%02d.wav", n);
            platform.PlayWave(std::filesystem::path(NOVA_SOURCE_DIR) / "d" / name);
        }
        EXPECT_EQ(platform.QueuedAudioBytes() > 0, c.audioExpected);
        stick.PullOut();
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace nova
