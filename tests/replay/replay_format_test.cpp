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
#include "replay/replay_samples.h"

namespace nova {
namespace {

using testing::DamageCase;
using testing::PlanesAt;
using testing::Sample;
using testing::VersionAt;

DecodedReplay Decode(const std::vector<uint8_t>& bytes) { return DecodeReplay(bytes.data(), bytes.size()); }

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
    // Runs, events and frame count are emptied together so that they still agree with each other;
    // a replay with nothing in it must decode as a value, not as an error.
    ReplayData r = Sample();
    r.Runs.clear();
    r.Events.clear();
    r.Frames = 0;
    r.End = ReplayEnd::Quit;
    const DecodedReplay d = Decode(EncodeReplay(r));
    ASSERT_TRUE(d.Replay.has_value()) << d.Error;
    EXPECT_EQ(*d.Replay, r);
}

// Each DamageCase brings a function that spoils a freshly encoded sample in place, a piece of the
// error it must lead to, and a name.
class DamagedReplays : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedReplays, AreRefusedWithTheirReason) {
    std::vector<uint8_t> bytes = EncodeReplay(Sample());
    GetParam().damage(bytes);
    const DecodedReplay d = Decode(bytes);
    EXPECT_FALSE(d.Replay.has_value());
    // Only a part of the message is looked for, so the wording around the reason may change
    // freely.
    EXPECT_NE(d.Error.find(GetParam().says), std::string::npos) << d.Error;
}

// The case's name becomes the end of the test's name, so gtest needs it to be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedReplays, ::testing::ValuesIn(testing::DamageCases()),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(ReplayFormat, EveryCutOfAGoodReplayIsRefused) {
    const std::vector<uint8_t> bytes = EncodeReplay(Sample());
    // Runs from no bytes at all to one byte short; the full length is left out because that one
    // decodes.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const DecodedReplay d = DecodeReplay(bytes.data(), n);
        ASSERT_FALSE(d.Replay.has_value()) << "cut at " << n;
        ASSERT_FALSE(d.Error.empty());
    }
}

// The command's side: one line on stderr and status 2 for a file that cannot be read.
TEST(ReplayCommands, AnUnreadableFileGivesStatusTwoAndItsReason) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("novaray-replay-cmd-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> bytes = EncodeReplay(Sample());
    // Only the version byte changes, so the version has to be what the decoder complains about,
    // whatever else no longer fits.
    bytes[VersionAt] = 9;
    {
        // The stream lives in its own block: its destructor flushes and closes the file before the
        // command reads it.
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
        // Both captures are fetched on each pass, since gtest allows just one running capture per
        // stream.
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    std::filesystem::remove_all(dir);
}

TEST(ReplayFiles, NamedByDateDifficultyStageAndScore) {
    ReplayData r = Sample();
    EXPECT_EQ(ReplayFileName(r), "20251218-151759-expert-s3-12340.nrr");
    // Second 0 must give midnight of 1 January 1970, so the name is in UTC and doesn't depend on
    // the machine's time zone.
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
        // One minute apart, from 15:17:59 to 16:11:59, so the names differ and sort by age.
        r.RecordedAt = 1766071079 + 60 * i;
        ASSERT_FALSE(StoreReplay(dir, ReplayFileName(r), bytes, KeptReplays).empty());
    }
    // Two games finished in the same second with the same result keep both.
    const auto twin = StoreReplay(dir, ReplayFileName(r), bytes, KeptReplays);
    // The suffix goes before the four characters of ".nrr".
    EXPECT_EQ(twin.filename().string(), ReplayFileName(r).substr(0, ReplayFileName(r).size() - 4) + "-2.nrr");

    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // A directory is listed in no particular order. Sorted, the digits put the oldest replay first
    // and the note last.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 51u);  // 50 replays and the note
    EXPECT_EQ(names.back(), "notes.txt");
    // The loop leaves games 5 to 54; the twin is the 51st, so game 5 goes and game 6, at 15:23:59,
    // is the oldest.
    r.RecordedAt = 1766071079 + 60 * 6;  // the first five and the one pushed out by the twin are gone
    EXPECT_EQ(names.front(), ReplayFileName(r));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace nova
