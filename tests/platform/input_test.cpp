// Keyboard and joystick into logical buttons; the function-key handlers.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "support/game_fixture.h"

namespace nova {
namespace {

// Sets key and joystick state on a fake platform, runs the input functions on the game object g,
// and checks the buttons, limits, masks and commands they leave there. The fixture binds the shot
// and pause actions to both a key and a joystick button before a test begins. Tests that need a
// stick call PlugJoystick first, because the axis limits are worked out at that point; then they
// set keys and stick, call PollInput, and read g.KeyNow.
class InputTest : public testing::GameTest {
protected:
    void SetUp() override {
        g.KeyTable[0] = vk::Z;
        g.KeyTable[3] = vk::Shift;
        g.Options[opt::ShotButton] = 1;
        g.Options[opt::PauseButton] = 2;
        // Must follow the two option writes, since it turns those button numbers into the masks
        // that polling tests against.
        AssignJoyButtons(g);
    }
    // Two devices are reported but only the given id answers, so id 1 makes the search pass over
    // id 0. A range of 0 to 65535 with a margin of 16384 puts the limits at 16384 and 49151.
    void PlugJoystick(int id = 0) {
        platform.JoyDevices = 2;
        platform.JoyPresentId = id;
        platform.Caps = {0, 65535, 0, 65535};
        InitJoystick(g, 16384);
    }
    // Buttons are bits, with bit 0 for button number 1. The new state shows in g only after the
    // next PollInput.
    void Stick(int32_t x, int32_t y, uint32_t buttons = 0) { platform.Joy = {x, y, 0, buttons}; }
};

// A single held key decides its whole axis: it sets its own direction and also clears the opposite
// one the stick asks for.
TEST_F(InputTest, KeyboardOverridesTheStickOnlyWhenOneKeyOfAPairIsHeld) {
    PlugJoystick();
    struct Case { std::set<int> keys; int32_t x, y; int left, right, up, down; };
    const Case cases[] = {
        {{}, 32768, 32768, 0, 0, 0, 0},                         // centred
        {{}, 65535, 0, 0, 1, 1, 0},                             // stick right and up
        {{vk::Left}, 65535, 32768, 1, 0, 0, 0},                 // left key beats a stick pushed right
        {{vk::Left, vk::Right}, 65535, 32768, 0, 1, 0, 0},      // both keys: the stick's value stays
        {{vk::Left, vk::Right}, 32768, 32768, 0, 0, 0, 0},      // both keys, centred stick: nothing
        {{vk::Up, vk::Down}, 32768, 65535, 0, 0, 0, 1},
        {{vk::Down}, 32768, 0, 0, 0, 0, 1},
        {{}, 16384, 49151, 0, 0, 0, 0},                         // exactly at the limits: centred
        {{}, 16383, 49152, 1, 0, 0, 1},                         // just beyond them
    };
    // Nothing is reset between cases, so a direction left over from the case before would show up
    // here.
    for (const Case& c : cases) {
        platform.HeldKeys = c.keys;
        Stick(c.x, c.y);
        PollInput(g);
        EXPECT_EQ(g.KeyNow[btn::Left], c.left) << c.x << "," << c.y;
        EXPECT_EQ(g.KeyNow[btn::Right], c.right) << c.x << "," << c.y;
        EXPECT_EQ(g.KeyNow[btn::Up], c.up) << c.x << "," << c.y;
        EXPECT_EQ(g.KeyNow[btn::Down], c.down) << c.x << "," << c.y;
    }
}

TEST_F(InputTest, ShotAndPauseFromKeysOrTheirJoystickButtons) {
    PlugJoystick();
    Stick(32768, 32768, 0b01);
    platform.HeldKeys = {vk::Z};
    PollInput(g);
    EXPECT_EQ(g.KeyNow[btn::Shot], 1);  // key and button together: simply 1
    EXPECT_EQ(g.KeyNow[btn::Pause], 0);
    // The key is released so that the next poll can get its result from button 2 alone.
    platform.HeldKeys.clear();
    Stick(32768, 32768, 0b10);
    PollInput(g);
    EXPECT_EQ(g.KeyNow[btn::Shot], 0);
    EXPECT_EQ(g.KeyNow[btn::Pause], 1);
    platform.HeldKeys = {vk::Shift};
    Stick(32768, 32768, 0);
    PollInput(g);
    EXPECT_EQ(g.KeyNow[btn::Pause], 1);
}

TEST_F(InputTest, PollRebuildsFromScratchAndNeverTouchesKeyPrev) {
    // Non-zero fillers make any entry that polling skips, or wrongly writes, stand out.
    g.KeyNow.fill(1);
    g.KeyPrev.fill(1);
    g.RawKeys.fill(7);
    PollInput(g);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(g.KeyNow[i], 0) << i;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(g.KeyPrev[i], 1) << i;
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(g.RawKeys[i], 0) << i;
}

TEST_F(InputTest, JoystickIsTheFirstIdThatAnswersAndAFailedReadIsACentredStick) {
    PlugJoystick(1);
    EXPECT_EQ(g.JoyId, 1);
    EXPECT_EQ(g.JoyLeftLimit, 16384);
    EXPECT_EQ(g.JoyRightLimit, 65535 - 16384);
    EXPECT_EQ(g.JoyUpLimit, 16384);
    EXPECT_EQ(g.JoyDownLimit, 65535 - 16384);

    // If this state were used, 0,0 would lie beyond the left and up limits, and 0xF would press
    // shot.
    Stick(0, 0, 0xF);
    platform.JoyPresentId = -1;  // unplugged after start-up
    PollInput(g);
    EXPECT_EQ(g.StickX, 0);
    EXPECT_EQ(g.StickY, 0);
    EXPECT_EQ(g.JoyButtons, 0);
    EXPECT_EQ(g.KeyNow[btn::Shot], 0);
}

TEST_F(InputTest, NoJoystickOrUnreadableCapabilitiesMeanKeyboardOnly) {
    platform.JoyDevices = 0;
    InitJoystick(g, 16384);
    EXPECT_EQ(g.JoyId, -1);
    platform.JoyDevices = 4;
    platform.JoyPresentId = -1;
    InitJoystick(g, 16384);
    EXPECT_EQ(g.JoyId, -1);
    platform.JoyPresentId = 2;
    // Id 2 answers among four devices, so the capability read is the one thing left that can fail.
    platform.JoyCapsFail = true;
    InitJoystick(g, 16384);
    EXPECT_EQ(g.JoyId, -1);
}

TEST_F(InputTest, JoystickButtonNumbersBecomeBitMasks) {
    struct Case { int16_t shot, pause; int32_t shotMask, pauseMask; };
    // The filler 99 proves that the first case really writes both masks.
    g.JoyButtonMask = {0, 99, 99, 0, 0, 0};
    // Button n becomes 1 << (n - 1), so 12 gives 2048, and 0 gives an empty mask. The order
    // matters: -1 writes nothing, so the 0 expected there is the one stored by the case before.
    for (const Case c : {Case{1, 2, 1, 2}, {3, 12, 4, 2048}, {0, 0, 0, 0}, {-1, 5, 0, 16}}) {
        g.Options[opt::ShotButton] = c.shot;
        g.Options[opt::PauseButton] = c.pause;
        AssignJoyButtons(g);
        EXPECT_EQ(g.JoyButtonMask[1], c.shotMask) << c.shot;  // a negative number leaves the mask
        EXPECT_EQ(g.JoyButtonMask[2], c.pauseMask) << c.pause;
    }
}

TEST_F(InputTest, KeyHandlersOnlyWriteTheFunctionCommand) {
    struct Case { int key; int32_t command; };
    for (const Case c : {Case{vk::F1, cmd::ReturnToTitle}, {vk::Esc, cmd::Quit}, {vk::F2, cmd::ToggleFullScreen},
                         {vk::Tab, cmd::ToggleCursor}}) {
        // No release comes between the cases, so each new command has to replace the one still
        // pending.
        HandleKeyDown(g, c.key);
        EXPECT_EQ(g.FunctionCommand(), c.command);
        HandleKeyDown(g, vk::Z);  // other keys change nothing
        HandleKeyUp(g, vk::Z);
        EXPECT_EQ(g.FunctionCommand(), c.command);
    }
    HandleKeyDown(g, vk::Esc);
    HandleKeyUp(g, vk::F2);  // any of the four releases clears whichever command is pending
    EXPECT_EQ(g.FunctionCommand(), cmd::None);
}

}  // namespace
}  // namespace nova
