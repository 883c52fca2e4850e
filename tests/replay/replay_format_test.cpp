// The replay file: what is written is read back the same, and a damaged or foreign file is
// refused with a reason, never misread.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "replay/replay_commands.h"
#include "replay/replay_format.h"
#include "replay/replay_recorder.h"

namespace nova {
namespace {

// A small replay with every kind of part: held buttons, rapid fire, a pause, all three events.
ReplayData Sample() {
    ReplayData r;
    r.GameVersion = "NOVA RAY 1.1";
    r.RecordedAt = 1766071079;
    r.Start.Seed = 0x0123456789ABCDEFull;
    r.Start.RandomState = 0xFEDCBA9876543210ull;
    r.Start.Difficulty = 2;
    r.Start.ChargeFrames = 24;
    r.Start.FrameWait = 30;
    r.Start.ShotCooldown = 3;
    r.Start.FrameTick = 201;
    r.Start.FunctionCommand = 4;
    r.Start.FirstKeyPrev = rbit::Left | rbit::Shot;
    for (int i = 0; i < StarCount; ++i)
        r.Start.Stars[static_cast<std::size_t>(i)] = {static_cast<int16_t>(i * 5), static_cast<int16_t>(499 - i), 3, 14};
    r.Runs = {{0, 200}, {rbit::Left, 7}};
    for (int i = 0; i < 40; ++i) {
        r.Runs.push_back({rbit::Shot | rbit::Right, 1});
        r.Runs.push_back({rbit::Right, 2});
    }
    r.Runs.push_back({rbit::Pause, 1});
    r.Runs.push_back({0, 300});
    r.Runs.push_back({rbit::All, 1});
    for (const auto& run : r.Runs) r.Frames += run.Frames;
    r.Events = {{0, ReplayEventKind::FunctionCommand, 0},
                {150, ReplayEventKind::ChargeFrames, 12},
                {150, ReplayEventKind::FunctionCommand, 2},
                {r.Frames, ReplayEventKind::Reset, 0}};
    r.End = ReplayEnd::Title;
    r.Score = 12340;
    r.Stage = 3;
    return r;
}

DecodedReplay Decode(const std::vector<uint8_t>& bytes) { return DecodeReplay(bytes.data(), bytes.size()); }

// Where the fields sit in the sample's bytes (see docs/replay-format.md).
constexpr std::size_t VersionAt = 8, GameVersionAt = 10, StartAt = GameVersionAt + 1 + 12 + 8;
constexpr std::size_t EndAt = StartAt + 8 + 8 + 12 + 1 + 1 + 81 * 8, FramesAt = EndAt + 5, PlanesAt = FramesAt + 4;

void Resign(std::vector<uint8_t>& b) {
    const uint32_t crc = ReplayChecksum(b.data(), b.size() - 4);
    for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

TEST(ReplayFormat, WhatIsWrittenIsReadBackTheSameAndSmall) {
    const ReplayData r = Sample();
    const std::vector<uint8_t> bytes = EncodeReplay(r);
    const DecodedReplay d = Decode(bytes);
    ASSERT_TRUE(d.Replay.has_value()) << d.Error;
    EXPECT_EQ(*d.Replay, r);
    // 40 presses of rapid fire cost a repeat, not 80 runs.
    EXPECT_LT(bytes.size(), PlanesAt + 80);
    EXPECT_EQ(bytes[VersionAt], ReplayFormatVersion);
}

TEST(ReplayFormat, AnEmptyGameIsAReplayToo) {
    ReplayData r = Sample();
    r.Runs.clear();
    r.Events.clear();
    r.Frames = 0;
    r.End = ReplayEnd::Quit;
    const DecodedReplay d = Decode(EncodeReplay(r));
    ASSERT_TRUE(d.Replay.has_value()) << d.Error;
    EXPECT_EQ(*d.Replay, r);
}

struct DamageCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* says;  // part of the message
};

class DamagedReplays : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedReplays, AreRefusedWithTheirReason) {
    std::vector<uint8_t> bytes = EncodeReplay(Sample());
    GetParam().damage(bytes);
    const DecodedReplay d = Decode(bytes);
    EXPECT_FALSE(d.Replay.has_value());
    EXPECT_NE(d.Error.find(GetParam().says), std::string::npos) << d.Error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedReplays,
    ::testing::Values(
        DamageCase{"Empty", [](auto& b) { b.clear(); }, "not a NOVA RAY replay"},
        DamageCase{"WrongMagic", [](auto& b) { b[0] = 'M'; }, "not a NOVA RAY replay"},
        DamageCase{"TextFile", [](auto& b) { b.assign({'h', 'e', 'l', 'l', 'o', '\n'}); }, "not a NOVA RAY replay"},
        DamageCase{"NewerVersion", [](auto& b) { b[VersionAt] = 2; }, "format version 2 is not supported"},
        DamageCase{"VersionZero", [](auto& b) { b[VersionAt] = 0; }, "format version 0 is not supported"},
        DamageCase{"CutInTheHeader", [](auto& b) { b.resize(40); }, "cut short"},
        DamageCase{"CutInTheStars", [](auto& b) { b.resize(StartAt + 100); }, "cut short"},
        DamageCase{"CutInTheInputs", [](auto& b) { b.resize(PlanesAt + 3); }, "cut short"},
        DamageCase{"LastByteMissing", [](auto& b) { b.pop_back(); }, "cut short"},
        DamageCase{"StrayBytes", [](auto& b) { b.push_back(0); }, "stray bytes"},
        DamageCase{"FlippedInputBit", [](auto& b) { b[PlanesAt + 2] ^= 0x04; }, ""},
        DamageCase{"FlippedChecksum", [](auto& b) { b.back() ^= 0x80; }, "checksum"},
        DamageCase{"DifficultyOutOfRange", [](auto& b) { b[StartAt + 16] = 7; Resign(b); }, "difficulty 7"},
        DamageCase{"FramesBeyondTheLimit", [](auto& b) { b[FramesAt + 3] = 0x40; Resign(b); }, "frame count"},
        DamageCase{"MoreFramesThanInputs", [](auto& b) { b[FramesAt] ^= 0x01; Resign(b); }, "frames"},
        DamageCase{"PartsBeyondTheFile", [](auto& b) { b[PlanesAt] = 0xFF; b[PlanesAt + 1] = 0x7F; Resign(b); },
                   "more than the"},
        DamageCase{"EventsBeyondTheFile",
                   [](auto& b) {
                       // the count sits before the sample's four events (18 bytes) and the checksum
                       const std::size_t at = b.size() - 4 - 18 - 4;
                       b[at + 3] = 0x10;
                       Resign(b);
                   },
                   "events"},
        DamageCase{"UnknownEventKind",
                   [](auto& b) {
                       b[b.size() - 4 - 3] = 9;  // the last event's kind
                       Resign(b);
                   },
                   "unknown event kind 9"},
        DamageCase{"Garbage",
                   [](auto& b) {
                       uint32_t x = 12345;
                       for (std::size_t i = GameVersionAt; i < b.size(); ++i) {
                           x = x * 1103515245u + 12345u;
                           b[i] = static_cast<uint8_t>(x >> 16);
                       }
                   },
                   ""}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(ReplayFormat, EveryCutOfAGoodReplayIsRefused) {
    const std::vector<uint8_t> bytes = EncodeReplay(Sample());
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const DecodedReplay d = DecodeReplay(bytes.data(), n);
        ASSERT_FALSE(d.Replay.has_value()) << "cut at " << n;
        ASSERT_FALSE(d.Error.empty());
    }
}

// The command's side: one line on stderr and status 2 for a file that cannot be read.
TEST(ReplayCommands, AnUnreadableFileGivesStatusTwoAndItsReason) {
    const auto dir = std::filesystem::temp_directory_path() / ("novaray-replay-cmd-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> bytes = EncodeReplay(Sample());
    bytes[VersionAt] = 9;
    {
        std::ofstream f(dir / "future.nrr", std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    struct Case {
        std::filesystem::path file;
        const char* says;
    };
    for (const Case& c : {Case{dir / "future.nrr", "format version 9 is not supported"},
                          Case{dir / "missing.nrr", "cannot open"}, Case{dir, "it is a folder"}}) {
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(VerifyReplayFile(c.file), 2);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    std::filesystem::remove_all(dir);
}

TEST(ReplayFiles, NamedByDateDifficultyStageAndScore) {
    ReplayData r = Sample();
    EXPECT_EQ(ReplayFileName(r), "20251218-151759-expert-s3-12340.nrr");
    r.RecordedAt = 0;
    r.Start.Difficulty = 1;
    r.Stage = 6;
    r.Score = 30000;
    EXPECT_EQ(ReplayFileName(r), "19700101-000000-hard-s6-30000.nrr");
    r.RecordedAt = 951782400;  // a leap day
    EXPECT_EQ(ReplayFileName(r).substr(0, 8), "20000229");
}

TEST(ReplayFiles, TheNewestFiftyAreKeptAndNothingElseIsTouched) {
    const auto dir = std::filesystem::temp_directory_path() / ("novaray-replay-keep-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / "notes.txt") << "mine"; }
    const std::vector<uint8_t> bytes = EncodeReplay(Sample());
    ReplayData r = Sample();
    for (int i = 0; i < 55; ++i) {
        r.RecordedAt = 1766071079 + 60 * i;
        ASSERT_FALSE(StoreReplay(dir, ReplayFileName(r), bytes, KeptReplays).empty());
    }
    // Two games finished in the same second with the same result keep both.
    const auto twin = StoreReplay(dir, ReplayFileName(r), bytes, KeptReplays);
    EXPECT_EQ(twin.filename().string(), ReplayFileName(r).substr(0, ReplayFileName(r).size() - 4) + "-2.nrr");

    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 51u);  // 50 replays and the note
    EXPECT_EQ(names.back(), "notes.txt");
    r.RecordedAt = 1766071079 + 60 * 6;  // the first five and the one pushed out by the twin are gone
    EXPECT_EQ(names.front(), ReplayFileName(r));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace nova
