// The volume a player sets (--volume N, the M key), kept in option.dat entry 6, and the mix the
// test platform records: what plays never depends on it.
#include <gtest/gtest.h>

#include <fstream>

#include "frontend/data_files.h"
#include "platform/files.h"
#include "shell/command_line.h"
#include "shell/messages.h"
#include "support/click_meter.h"
#include "support/game_fixture.h"
#include "support/play_helpers.h"

namespace nova {
namespace {

using testing::GameTest;

// Builds a 32-byte file of little-endian 16-bit entries, entry n at byte 2n, so entry 6 lies in
// bytes 12 and 13: -41 is 0xFFD7 and goes out as D7 FF.
void WriteOptionFile(HeadlessPlatform& p, int16_t entry6) {
    std::vector<uint8_t> bytes(32, 0);
    bytes[2] = 30;   // frame wait
    bytes[8] = 1;    // windowed
    bytes[12] = static_cast<uint8_t>(entry6 & 0xFF);
    bytes[13] = static_cast<uint8_t>((entry6 >> 8) & 0xFF);
    bytes[20] = 1;   // shot button
    bytes[22] = 2;   // pause button
    std::filesystem::create_directories(p.DataFolder());
    ASSERT_NE(SaveFile(p.DataFolder() / "option.dat", bytes), SaveOutcome::Skipped);
}

// A missing or short file gives 12345, which no test here expects, so the caller's comparison
// fails as well instead of bytes being read past the end.
int16_t SavedEntry6(HeadlessPlatform& p) {
    const auto bytes = ReadFileCapped(p.DataFolder() / "option.dat", 64);
    EXPECT_TRUE(bytes && bytes->size() == 32);
    if (!bytes || bytes->size() < 14) return 12345;
    return static_cast<int16_t>((*bytes)[12] | ((*bytes)[13] << 8));
}

TEST_F(GameTest, TheMKeyMutesOncePerPressBringsTheSoundBackAndIsSaved) {
    RunStartup(g, 1);
    EXPECT_EQ(platform.VolumePercent, 100);
    EXPECT_FALSE(platform.Muted);
    platform.PostKeyDown(vk::M);
    platform.PostKeyDown(vk::M);  // held: the keyboard repeats it
    platform.ProcessMessages();
    EXPECT_TRUE(platform.Muted);
    EXPECT_EQ(platform.VolumePercent, 100) << "the volume comes back as it was";
    platform.PostKeyUp(vk::M);
    platform.PostKeyDown(vk::M);
    platform.ProcessMessages();
    EXPECT_FALSE(platform.Muted);
    platform.PostKeyUp(vk::M);
    // A third separate press mutes again, so the save below has a muted state to write.
    platform.PostKeyDown(vk::M);
    platform.ProcessMessages();
    EXPECT_EQ(g.FunctionCommand(), cmd::None) << "M is no function-key command";
    SaveDataFile(g, datafile::Option);
    // Entry 6 holds 100 minus the volume, and the muted form is that number negated, less one.
    // Full volume is thus 0 when heard and -1 when muted, which keeps the two apart.
    EXPECT_EQ(SavedEntry6(platform), -1) << "muted at full volume";
}

TEST_F(GameTest, VolumeFromTheCommandLineIsKeptAndUnmutes) {
    WriteOptionFile(platform, -41);  // muted at 60
    const auto parsed = ParseCommandLine({"--volume", "30"});
    ASSERT_EQ(parsed.Error, "");
    // The request has to be in place before RunStartup, which is where it wins over the stored
    // entry.
    g.Request = parsed.Options.Request;
    RunStartup(g, 1);
    EXPECT_EQ(platform.VolumePercent, 30);
    EXPECT_FALSE(platform.Muted);
    SaveDataFile(g, datafile::Option);
    // 100 - 30 = 70, and not negative because the sound is on again.
    EXPECT_EQ(SavedEntry6(platform), 70);
}

TEST(VolumeStartUp, AStoredEntry6IsHeardAsItSaysAndADamagedOneAsFullVolume) {
    struct Case {
        int16_t Entry6;
        int Percent;
        bool Muted;
    };
    // 75 gives 100 - 75 = 25 percent; -1 gives 100 percent, muted. 500 and -200 lie outside both
    // forms (0 to 100, and -1 to -101), so they count as full volume with the sound on.
    for (const Case& c : {Case{0, 100, false}, Case{75, 25, false}, Case{-1, 100, true}, Case{500, 100, false},
                          Case{-200, 100, false}}) {
        testing::HeadlessGame h;
        WriteOptionFile(h.platform, c.Entry6);
        RunStartup(h.g, 1);
        EXPECT_EQ(h.platform.VolumePercent, c.Percent) << c.Entry6;
        EXPECT_EQ(h.platform.Muted, c.Muted) << c.Entry6;
    }
}

TEST(VolumeCommandLine, TakesAWholeNumberFrom0To100) {
    // "055" must come out as 55, not as the octal 45.
    for (const auto& [arg, volume] : std::vector<std::pair<std::string, int>>{{"0", 0}, {"100", 100}, {"055", 55}}) {
        const auto parsed = ParseCommandLine({"--volume=" + arg});
        EXPECT_EQ(parsed.Error, "") << arg;
        EXPECT_EQ(parsed.Options.Request.Volume, volume) << arg;
    }
    EXPECT_EQ(ParseCommandLine({}).Options.Request.Volume, -1) << "as stored";
    // "-1" must be refused: the request uses that value for "no volume given".
    for (const char* bad : {"101", "-1", "", "ten", "5%", "1000", "0x10"}) {
        const auto parsed = ParseCommandLine({"--volume", bad});
        EXPECT_NE(parsed.Error.find("--volume takes a whole number from 0 to 100"), std::string::npos) << bad;
    }
    EXPECT_NE(ParseCommandLine({"--volume"}).Error, "");
}

// A busy HARD game with the mix recorded: no click anywhere in it, nothing clipped; muted, the same effects are
// asked for at the same moments and nothing is heard.
void PlayRecorded(testing::HeadlessGame& h, int frames) {
    HeadlessPlatform& platform = h.platform;
    Game& g = h.g;
    std::filesystem::create_directories(platform.WaveFolder());
    for (int e = 1; e <= 10; ++e) {
        char name[32];
        std::snprintf(name, sizeof name, "s%02d.wav", e);
        std::filesystem::copy_file(std::filesystem::path(NOVA_SOURCE_DIR) / "d" / name, platform.WaveFolder() / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    platform.RecordMix = true;
    testing::StartGame(g, 1, 77);
    for (int frame = 0; frame < frames && g.GameMode == mode::Play; ++frame) {
        // Set anew before each frame. The loop ends as soon as the mode leaves Play, and the mix
        // would then be shorter than the tests expect.
        g.Invincible = -1;
        const EnemySlot& boss = g.Enemies[0];
        const bool bossUp = boss.Active != 0 && (boss.Type == 10 || boss.Type == 100);
        // Steers the player's centre towards the boss, or x 240 without one. Within 4 of the
        // target no direction is held: at PlayerX 219 the centre is 235, below 236, so Right is
        // held; at 224 nothing is.
        const double target = bossUp ? boss.X + 32 : 240, centre = g.PlayerX + 16;
        std::set<int> keys;
        if (centre < target - 4) keys.insert(vk::Right);
        if (centre > target + 4) keys.insert(vk::Left);
        // Held one frame in three, so the key is seen released between presses.
        if (frame % 3 == 0) keys.insert(vk::Z);
        platform.HeldKeys = keys;
        testing::PlayFrameUndrawn(g);
        platform.Now += 31;  // ms, a pass
    }
    platform.MixUntilNow();
}

TEST(RecordedGame, ABusyGameIsMixedWithoutAClick) {
    testing::HeadlessGame h;
    PlayRecorded(h, 3000);
    ASSERT_GT(h.platform.SoundsPlayed.size(), 100u);
    // 3000 passes of 31 ms at 44.1 samples per ms make 4,101,300 samples, give or take about a
    // millisecond.
    EXPECT_NEAR(static_cast<double>(h.platform.Mixed.size()), 3000 * 31 * 44.1, 45);
    float loudest = 0;
    for (float v : h.platform.Mixed) loudest = std::max(loudest, std::fabs(v));
    // Without this a silent recording would pass the checks below.
    EXPECT_GT(loudest, 0.5f);
    EXPECT_LE(loudest, 1.0f) << "one effect over the fading tail of another still fits in full scale";
    EXPECT_LE(testing::LoudestAbove(h.platform.Mixed, 16000, h.platform.MixRate), 0.002f);
}

TEST(RecordedGame, MutedTheSameEffectsPlayAtTheSameMomentsAndNothingIsHeard) {
    testing::HeadlessGame heard, muted;
    // Muted before play begins, so that not even the first effect is heard. Both games share the
    // seed and the steering rule, which makes their effects comparable.
    muted.platform.SetVolume(100, true);
    PlayRecorded(heard, 600);
    PlayRecorded(muted, 600);
    ASSERT_GT(heard.platform.SoundsPlayed.size(), 10u);
    EXPECT_EQ(muted.platform.SoundNumbers(), heard.platform.SoundNumbers());
    // Muting yields zero samples, not fewer of them.
    EXPECT_EQ(muted.platform.Mixed.size(), heard.platform.Mixed.size());
    for (float v : muted.platform.Mixed) ASSERT_EQ(v, 0.0f);
}

}  // namespace
}  // namespace nova
