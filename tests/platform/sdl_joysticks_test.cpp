// Joysticks and pads on SDL, with SDL's virtual joysticks standing in for devices: plain
// joysticks by their own numbering, known pads by the game-controller database, D-pads as the
// stick, every button up to 32, and pads plugged in after start-up.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/sdl_joysticks.h"

namespace nova {
namespace {

// SDL's axis range is lopsided, -32768 to 32767, so the tests compare against both ends by value
// and never negate one to get the other.
constexpr int AxisMin = SDL_JOYSTICK_AXIS_MIN, AxisMax = SDL_JOYSTICK_AXIS_MAX;

// Gives each test a fresh SDL joystick subsystem. A test normally attaches a device, starts the
// reader, takes the device's handle to set its state, then reads through `joysticks`; the hot-plug
// test starts the reader first.
class SdlJoysticksTest : public ::testing::Test {
protected:
    // The final 0 keeps a video driver already chosen in the environment.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 0); }
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError(); }
    // Handles and the reader go while SDL is still up. SDL_Quit then shuts every subsystem, so the
    // next SetUp starts over.
    void TearDown() override {
        for (SDL_Joystick* s : held_) SDL_JoystickClose(s);
        joysticks.reset();
        SDL_Quit();
    }
    // A virtual device: `type` decides whether SDL's own database knows it as a pad.
    int Attach(SDL_JoystickType type, int axes, int buttons, int hats) {
        // The result is a device index, or negative on failure; the check records a failure but
        // lets the test run on.
        const int index = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
        EXPECT_GE(index, 0) << SDL_GetError();
        return index;
    }
    // The device's own side, where its sticks and buttons are set.
    SDL_Joystick* Hand(int index) {
        // SDL counts opens of one device, so this handle lives beside any the reader opens, and
        // each open needs its own close in TearDown.
        SDL_Joystick* s = SDL_JoystickOpen(index);
        EXPECT_NE(s, nullptr) << SDL_GetError();
        held_.push_back(s);
        return s;
    }
    // Kept out of SetUp so that a test can attach devices, or write a mapping file, before the
    // reader starts.
    void Start(const std::filesystem::path& mappings = {}) {
        joysticks = std::make_unique<sdl::SdlJoysticks>();
        joysticks->Start(mappings);
    }
    JoyPos Read(int index) {
        JoyPos pos;
        EXPECT_TRUE(joysticks->Position(index, pos));
        return pos;
    }

    std::unique_ptr<sdl::SdlJoysticks> joysticks;

private:
    std::vector<SDL_Joystick*> held_;
};

TEST_F(SdlJoysticksTest, PlainJoystickReportsEveryButtonUpToThirtyTwo) {
    const int index = Attach(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 40, 0);
    Start();
    SDL_Joystick* hand = Hand(index);
    SDL_JoystickSetVirtualAxis(hand, 0, AxisMin);
    SDL_JoystickSetVirtualAxis(hand, 1, AxisMax);
    // Raw numbers count from 0: 31 is the last with a bit and 32 the first without. If numbers
    // wrapped at 32, raw 39 would turn up as bit 7, which no other held button sets.
    for (int b : {0, 2, 4, 11, 31, 32, 39}) SDL_JoystickSetVirtualButton(hand, b, SDL_PRESSED);
    JoyCaps caps;
    ASSERT_TRUE(joysticks->Caps(index, caps));
    EXPECT_EQ(caps.XMin, AxisMin);
    EXPECT_EQ(caps.YMax, AxisMax);
    JoyPos pos = Read(index);
    EXPECT_EQ(pos.X, AxisMin);
    EXPECT_EQ(pos.Y, AxisMax);
    // Buttons 1, 3, 5, 12 and 32; the 33rd and 40th have no bit.
    EXPECT_EQ(pos.Buttons, (1u << 0) | (1u << 2) | (1u << 4) | (1u << 11) | (1u << 31));
    // A second read must drop only the top bit, so the state is read afresh and not accumulated.
    SDL_JoystickSetVirtualButton(hand, 31, SDL_RELEASED);
    EXPECT_EQ(Read(index).Buttons, (1u << 0) | (1u << 2) | (1u << 4) | (1u << 11));

    // The test's own handle is still open here, so holding a device open must not make it count as
    // plugged in.
    SDL_JoystickDetachVirtual(index);
    JoyPos gone;
    EXPECT_FALSE(joysticks->Position(index, gone)) << "an unplugged joystick reads as failed";
    EXPECT_FALSE(joysticks->Caps(index, caps));
}

TEST_F(SdlJoysticksTest, HatPushesTheStickToTheEndOfItsTravel) {
    const int index = Attach(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 1);
    Start();
    SDL_Joystick* hand = Hand(index);
    // The two rest values differ in sign, so an axis the hat leaves alone must keep its own value,
    // and swapped axes would show.
    SDL_JoystickSetVirtualAxis(hand, 0, 1000);  // a stick resting a little off centre
    SDL_JoystickSetVirtualAxis(hand, 1, -1000);
    struct Case {
        const char* name;
        Uint8 hat;
        int x, y;
    };
    // Left alone gives X -32768 while Y stays -1000; a diagonal drives both axes. Up is the
    // negative end of Y, and the hat sets no button bits.
    for (const Case c : {Case{"centred: the stick's own", SDL_HAT_CENTERED, 1000, -1000},
                         {"left", SDL_HAT_LEFT, AxisMin, -1000},
                         {"right", SDL_HAT_RIGHT, AxisMax, -1000},
                         {"up", SDL_HAT_UP, 1000, AxisMin},
                         {"down", SDL_HAT_DOWN, 1000, AxisMax},
                         {"left and down", SDL_HAT_LEFTDOWN, AxisMin, AxisMax},
                         {"right and up", SDL_HAT_RIGHTUP, AxisMax, AxisMin}}) {
        SDL_JoystickSetVirtualHat(hand, 0, c.hat);
        const JoyPos pos = Read(index);
        EXPECT_EQ(pos.X, c.x) << c.name;
        EXPECT_EQ(pos.Y, c.y) << c.name;
        EXPECT_EQ(pos.Buttons, 0u) << c.name;
    }
}

// SDL's database knows this device: its face buttons come first, shoulders next, and its D-pad
// (raw buttons 12 to 15 here) moves the stick instead of setting bits.
TEST_F(SdlJoysticksTest, KnownPadNumbersItsButtonsTheUsualWay) {
    const int index = Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 16, 0);
    Start();
    // Stops here if SDL has no mapping, since the expected bits below hold only for a recognised
    // pad.
    ASSERT_TRUE(SDL_IsGameController(index));
    SDL_Joystick* hand = Hand(index);
    struct Case {
        const char* name;
        std::vector<int> raw;  // the device's own buttons held
        uint32_t bits;
        int x, y;
    };
    // Raw button 6 must come out as bit 7, and raw 9 and 10 as bits 4 and 5, so passing raw
    // numbers straight through would fail.
    const Case cases[] = {
        {"bottom face button is button 1", {0}, 1u << 0, 0, 0},
        {"right face button is button 2", {1}, 1u << 1, 0, 0},
        {"shoulders are 5 and 6", {9, 10}, (1u << 4) | (1u << 5), 0, 0},
        {"start is 8", {6}, 1u << 7, 0, 0},
        {"D-pad left", {13}, 0, AxisMin, 0},
        {"D-pad down and right", {12, 14}, 0, AxisMax, AxisMax},
        {"D-pad up with the bottom button", {11, 0}, 1u << 0, 0, AxisMin},
    };
    for (const Case& c : cases) {
        // Virtual buttons stay pressed until released, so each case clears all 16 before pressing
        // its own.
        for (int b = 0; b < 16; ++b) SDL_JoystickSetVirtualButton(hand, b, SDL_RELEASED);
        for (int b : c.raw) SDL_JoystickSetVirtualButton(hand, b, SDL_PRESSED);
        const JoyPos pos = Read(index);
        EXPECT_EQ(pos.Buttons, c.bits) << c.name;
        EXPECT_EQ(pos.X, c.x) << c.name;
        EXPECT_EQ(pos.Y, c.y) << c.name;
    }
}

// The player's own mapping file makes a device SDL does not know a pad, with its layout.
TEST_F(SdlJoysticksTest, PlayersMappingFileTeachesAPad) {
    const int index = Attach(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 1);
    // Shows that the mapping file, and nothing earlier, is what makes this device a pad later on.
    ASSERT_FALSE(SDL_IsGameController(index));
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    // The string has two hex digits per byte, so characters 4 to 7 are bytes 2 and 3 of the GUID.
    for (int i = 4; i < 8; ++i) guid[i] = '0';  // database lines leave out the name's checksum
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "novaray_pads.txt";
    {
        // The inner block closes the stream, so the lines are on disk before Start reads them.
        std::ofstream out(file, std::ios::trunc);
        // A line that cannot be parsed comes first, so the valid one after it must still be taken
        // in.
        out << "not a mapping line\n";
        // Numbers are zero-based: a:b2 makes raw button 2 the bottom face button, and h0.8 is hat
        // 0 with the left bit. SDL skips a line whose platform field names another system.
        out << guid << ",Test Pad,a:b2,b:b3,x:b0,y:b1,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,"
            << "leftx:a0,lefty:a1,platform:" << SDL_GetPlatform() << ",\n";
    }
    Start(file);
    EXPECT_TRUE(SDL_IsGameController(index));
    SDL_Joystick* hand = Hand(index);
    SDL_JoystickSetVirtualButton(hand, 2, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(hand, 0, SDL_HAT_LEFT);
    JoyPos pos = Read(index);
    EXPECT_EQ(pos.Buttons, 1u << 0) << "raw button 3 is the bottom face button";
    EXPECT_EQ(pos.X, AxisMin);
    SDL_JoystickSetVirtualButton(hand, 2, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(hand, 3, SDL_PRESSED);
    EXPECT_EQ(Read(index).Buttons, 1u << 1);
    std::filesystem::remove(file);
}

TEST_F(SdlJoysticksTest, DevicePluggedInAfterStartIsCounted) {
    // The named file does not exist, and starting must work all the same.
    Start(std::filesystem::path(::testing::TempDir()) / "no_such_mappings.txt");
    EXPECT_EQ(joysticks->Count(), 0);
    JoyPos pos;
    EXPECT_FALSE(joysticks->Position(0, pos));
    const int index = Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 16, 0);
    // Start is not called again: the running reader has to notice the new device by itself.
    EXPECT_EQ(joysticks->Count(), 1);
    EXPECT_TRUE(joysticks->Position(index, pos));
}

TEST(SdlJoysticksPaths, UserMappingsFileFollowsTheConfigFolder) {
    struct Case {
        const char* name;
        // nullopt means the variable is unset, which is not the same as set to an empty string.
        std::optional<std::string> xdg, home;
        std::string file;
    };
    // An absolute config folder wins; otherwise the path falls back to .config under the home
    // folder, and with neither the result is empty.
    const Case cases[] = {
        {"config folder set", "/cfg", "/home/p", "/cfg/novaray/gamecontrollerdb.txt"},
        {"config folder unset", std::nullopt, "/home/p", "/home/p/.config/novaray/gamecontrollerdb.txt"},
        {"relative config folder is ignored", "cfg", "/home/p", "/home/p/.config/novaray/gamecontrollerdb.txt"},
        {"no home at all", std::nullopt, std::nullopt, ""},
    };
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied into strings because the setenv and unsetenv calls below may invalidate the pointers
    // getenv returned.
    const std::optional<std::string> keepXdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    const std::optional<std::string> keepHome = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
    auto set = [](const char* name, const std::optional<std::string>& value) {
        if (value) setenv(name, value->c_str(), 1); else unsetenv(name);
    };
    for (const Case& c : cases) {
        set("XDG_CONFIG_HOME", c.xdg);
        set("HOME", c.home);
        // A non-fatal check, so a failing case still reaches the lines that restore the
        // environment for later tests.
        EXPECT_EQ(sdl::SdlJoysticks::UserMappingsFile().string(), c.file) << c.name;
    }
    set("XDG_CONFIG_HOME", keepXdg);
    set("HOME", keepHome);
}

}  // namespace
}  // namespace nova
