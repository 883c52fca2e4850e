// Sound effects by number, the sound lock, and the music commands.
#include <gtest/gtest.h>

#include "platform/sound.h"
#include "shell/messages.h"
#include "shell/shell.h"
#include "support/game_fixture.h"

namespace nova {
namespace {

using testing::GameTest;

TEST_F(GameTest, PlaySoundMapsOneToTenToTheirFilesInTheDataFolder) {
    for (int16_t n = 1; n <= 10; ++n) PlaySound(g, n);
    ASSERT_EQ(platform.SoundsPlayed.size(), 10u);
    // Played sounds are kept in call order, so number n sits at index n - 1.
    EXPECT_EQ(platform.SoundsPlayed[0], platform.ProgramFolder() / "d" / "s01.wav");
    EXPECT_EQ(platform.SoundsPlayed[9], platform.ProgramFolder() / "d" / "s10.wav");
}

TEST_F(GameTest, NumbersOutOfRangeAndALockedSoundPlayNothing) {
    // Both neighbours of the range 1 to 10, then the extremes of int16_t.
    for (int16_t n : {0, 11, -1, -32768, 32767}) PlaySound(g, n);
    EXPECT_TRUE(platform.SoundsPlayed.empty());
    g.SoundLock = 1;
    // These numbers play when unlocked, so only the lock can keep the list empty.
    for (int16_t n = 1; n <= 10; ++n) PlaySound(g, n);
    EXPECT_TRUE(platform.SoundsPlayed.empty());
    g.SoundLock = -5;  // any value but 0 locks
    PlaySound(g, 9);
    EXPECT_TRUE(platform.SoundsPlayed.empty());
}

TEST_F(GameTest, TimerSendsItsStatusQueryEverySecondWhileMessagesAreProcessed) {
    AttachMessageSink(g);
    g.FrameWait = 30;
    g.GameMode = 99;
    // 3.1 seconds over 100 passes is 31 ms a pass, one more than FrameWait; whole seconds end at
    // 1, 2 and 3, hence three ticks.
    for (int i = 0; i < 100; ++i) RunPass(g);  // 3.1 virtual seconds
    EXPECT_EQ(platform.TimerTicks, 3);
    EXPECT_EQ(std::count(platform.MusicCommands.begin(), platform.MusicCommands.end(), "status MIDI mode"), 3);
    CloseMusic(g);
    // Checking the last entry also shows that no status query follows the close.
    EXPECT_EQ(platform.MusicCommands.back(), "close MIDI notify");
}

}  // namespace
}  // namespace nova
