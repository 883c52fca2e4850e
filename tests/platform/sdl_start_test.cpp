// Starting the SDL side where no window can be opened: one line of our own that says why.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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

}  // namespace
}  // namespace nova
