// The option screen: the row cursor and every setting at its limits.
#include <gtest/gtest.h>

#include <functional>

#include "frontend/frontend.h"
#include "frontend_fixture.h"

namespace nova {
namespace {

// Drives the option screen one step at a time on a started game, without running whole passes, and
// checks the game state and the sounds played. The fixture places the game on row 0 with an empty
// sound log, and the tests then send key presses and read back the cursor, the settings and the
// mode.
class OptionScreenTest : public testing::FrontendTest {
protected:
    void SetUp() override {
        Start();
        g.GameMode = mode::Option;
        g.MenuCursor = 0;
        g.PlayerX = 10;
        g.PlayerY = 200;
        platform.SoundsPlayed.clear();
    }
    // Each repeat takes two steps, key held and then released, so the next repeat counts as a
    // fresh press and not as a held key.
    void Press(int key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            platform.HeldKeys = {key};
            OptionScreenStep(g);
            platform.HeldKeys.clear();
            OptionScreenStep(g);
        }
    }
};

TEST_F(OptionScreenTest, CursorStopsAtTheFirstAndLastRowsAndAlwaysSounds) {
    Press(vk::Up);
    EXPECT_EQ(g.MenuCursor, 0);
    EXPECT_EQ(g.PlayerY, 200.0);
    Press(vk::Down, 6);
    EXPECT_EQ(g.MenuCursor, 4);
    // PlayerY follows the row in steps of 50: row 4 is 200 + 4 * 50 = 400. The last two of the six
    // presses move nothing.
    EXPECT_EQ(g.PlayerY, 400.0);
    // One Up and six Downs give seven sounds, blocked moves included.
    EXPECT_EQ(platform.SoundNumbers(), std::vector<int>(7, 9));
    // EXIT changes nothing sideways and makes no sound.
    Press(vk::Up, 4);
    platform.SoundsPlayed.clear();
    Press(vk::Left);
    Press(vk::Right);
    EXPECT_TRUE(platform.SoundsPlayed.empty());
}

struct LimitCase {
    const char* name;
    int16_t row;
    int start;
    int key;
    int presses;
    int expected;
};

TEST_F(OptionScreenTest, EverySettingStopsAtItsLimitsAndEachPressSounds) {
    // Which value a row changes.
    auto value = [this](int16_t row) -> int16_t& {
        switch (row) {
            case 1: return g.Difficulty;
            case 2: return g.FrameWait;
            default: return g.Options[static_cast<std::size_t>(row + 7)];
        }
    };
    const LimitCase cases[] = {
        {"level down from NORMAL", 1, 0, vk::Left, 2, 0},
        {"level up to EXPERT", 1, 1, vk::Right, 3, 2},
        {"speed down to 0", 2, 5, vk::Left, 3, 0},
        {"speed up to 60", 2, 50, vk::Right, 4, 60},
        {"speed above 60 comes down by 5", 2, 80, vk::Left, 1, 75},
        {"speed above 60 goes up to 60", 2, 80, vk::Right, 1, 60},
        {"shot button down to 1", 3, 2, vk::Left, 3, 1},
        {"shot button up to 12", 3, 11, vk::Right, 3, 12},
        {"pause button down to 1", 4, 3, vk::Left, 5, 1},
        {"pause button up to 12", 4, 12, vk::Right, 1, 12},
    };
    for (const auto& c : cases) {
        g.MenuCursor = c.row;
        // Written directly, past the screen's own limits; this is how speed can start at 80.
        value(c.row) = static_cast<int16_t>(c.start);
        platform.SoundsPlayed.clear();
        Press(c.key, c.presses);
        EXPECT_EQ(value(c.row), c.expected) << c.name;
        EXPECT_EQ(platform.SoundNumbers(), std::vector<int>(static_cast<std::size_t>(c.presses), 9)) << c.name;
        EXPECT_EQ(g.GameMode, mode::Option) << c.name;  // Shot on rows 1..4 would not leave either
    }
}

TEST_F(OptionScreenTest, NewButtonsTakeEffectOnlyOnExit) {
    g.MenuCursor = 3;
    Press(vk::Right, 2);  // Shot on button 3
    EXPECT_EQ(g.Options[opt::ShotButton], 3);
    Press(vk::Z);         // Shot on a setting row: nothing
    EXPECT_EQ(g.GameMode, mode::Option);
    EXPECT_EQ(g.JoyButtonMask[1], 1);  // the old button still fires
    // Three rows up from row 3 is row 0, EXIT, where Shot leaves the screen.
    Press(vk::Up, 3);
    Press(vk::Z);
    EXPECT_EQ(g.GameMode, mode::Title);
    // Button n is bit n - 1, so button 3 gives 4; the mask was 1, button 1, until the exit.
    EXPECT_EQ(g.JoyButtonMask[1], 1 << 2);
    EXPECT_EQ(platform.SoundNumbers().back(), 10);
    EXPECT_FALSE(std::filesystem::exists(OptionFile()));  // only quitting writes it
}

}  // namespace
}  // namespace nova
