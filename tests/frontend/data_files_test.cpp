// score.dat and option.dat, byte for byte, and what a damaged or unwritable file does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <sys/stat.h>
#include <unistd.h>

#include "frontend/frontend.h"
#include "frontend/shift_jis.h"
#include "frontend_fixture.h"

namespace nova {
namespace {

using testing::Chars;
using testing::Hex;

// The factory ranking as it lies on disk: 15 records of 14 bytes and the empty entry 15.
const char* const FactoryScoreHex =
    "a0 0f 08 00 4e 55 4d 42 45 52 20 31 05 00"   // 4000 "NUMBER 1" stage 5
    "ac 0d 08 00 4e 55 4d 42 45 52 20 32 04 00"   // 3500
    "b8 0b 08 00 4e 55 4d 42 45 52 20 33 03 00"   // 3000
    "c4 09 08 00 4e 55 4d 42 45 52 20 34 02 00"   // 2500
    "d0 07 08 00 4e 55 4d 42 45 52 20 35 01 00"   // 2000
    "88 13 08 00 4e 55 4d 42 45 52 20 31 05 00"   // 5000
    "94 11 08 00 4e 55 4d 42 45 52 20 32 04 00"   // 4500
    "a0 0f 08 00 4e 55 4d 42 45 52 20 33 03 00"   // 4000
    "ac 0d 08 00 4e 55 4d 42 45 52 20 34 02 00"   // 3500
    "b8 0b 08 00 4e 55 4d 42 45 52 20 35 01 00"   // 3000
    "70 17 08 00 4e 55 4d 42 45 52 20 31 05 00"   // 6000
    "88 13 08 00 4e 55 4d 42 45 52 20 32 04 00"   // 5000
    "a0 0f 08 00 4e 55 4d 42 45 52 20 33 03 00"   // 4000
    "b8 0b 08 00 4e 55 4d 42 45 52 20 34 02 00"   // 3000
    "d0 07 08 00 4e 55 4d 42 45 52 20 35 01 00"   // 2000
    "00 00 00 00 00 00";                          // entry 15: score 0, no name, stage 0

// "ＡＢＣ　－～終" in code page 932: 14 bytes.
const char* const FullWidthNameHex = "82 60 82 61 82 62 81 40 81 7c 81 60 8f 49";
const char* const FullWidthNameUtf8 = "ＡＢＣ　－～終";

class DataFileTest : public testing::FrontendTest {};

TEST_F(DataFileTest, FactoryRankingIsWrittenAs216KnownBytesIntoANewDataFolder) {
    Start();
    ASSERT_FALSE(std::filesystem::exists(DataFolder()));
    SaveDataFile(g, 0);
    const auto bytes = ReadBytes(ScoreFile());
    EXPECT_EQ(bytes.size(), 216u);
    EXPECT_EQ(bytes, Hex(FactoryScoreHex));
    EXPECT_FALSE(std::filesystem::exists(OptionFile()));  // only the file asked for
}

TEST_F(DataFileTest, FullWidthNamesAndEntry15RoundTripAndTrailingBytesAreIgnored) {
    // Entry 0 with an entered name, entry 7 with a full-width name reaching stage 6 (ALL),
    // entry 15 holding a record of its own, then bytes after the sixteenth record.
    std::string hex;
    for (int i = 0; i < 16; ++i) {
        if (i == 0)
            hex += std::string("30 75 0e 00 ") + FullWidthNameHex + " 06 00";  // 30000
        else if (i == 7)
            hex += std::string("ff ff 0e 00 ") + FullWidthNameHex + " 03 00";  // -1
        else if (i == 15)
            hex += "01 00 01 00 41 02 00";                                       // 1 "A" stage 2
        else
            hex += "e8 03 02 00 4e 4e 01 00";                                    // 1000 "NN" 1
        hex += ' ';
    }
    const auto file = Hex(hex);
    auto withTail = file;
    for (uint8_t b : Hex("de ad be ef 99")) withTail.push_back(b);
    WriteBytes(ScoreFile(), withTail);

    Start();
    EXPECT_EQ(g.RankScore[0], 30000);
    EXPECT_EQ(g.RankStage[0], 6);
    EXPECT_EQ(g.RankName[0], Chars(Hex(FullWidthNameHex)));
    EXPECT_EQ(Cp932ToUtf8(g.RankName[0]), FullWidthNameUtf8);
    EXPECT_EQ(g.RankScore[7], -1);
    EXPECT_EQ(g.RankScore[15], 1);
    EXPECT_EQ(g.RankName[15], "A");
    EXPECT_EQ(g.RankStage[15], 2);
    EXPECT_EQ(g.RankName[3], "NN");

    SaveDataFile(g, 0);
    EXPECT_EQ(ReadBytes(ScoreFile()), file);  // the same bytes, without the tail
}

TEST_F(DataFileTest, OptionFileIs32BytesWithTheLiveSettingsInEntriesZeroToTwo) {
    Start();
    g.Difficulty = 2;
    g.FrameWait = 45;
    g.ChargeType = 1;
    g.Options[opt::CursorShown] = 0;
    g.Options[5] = -7;
    g.Options[opt::ShotButton] = 12;
    g.Options[15] = 0x1234;
    SaveDataFile(g, 1);
    EXPECT_EQ(ReadBytes(OptionFile()), Hex("02 00 2d 00 01 00 00 00 01 00 f9 ff 00 00 00 00"
                                           "00 00 00 00 0c 00 02 00 00 00 00 00 00 00 34 12"));
    EXPECT_EQ(g.Options[opt::Difficulty], 2);  // the live values are in Options from now on
}

// --- damaged files: what was there whole is used, the rest keeps the built-in values ---

struct DamagedScoreCase {
    const char* name;
    std::string hex;
    int entriesFromFile;  // entries 0 .. n-1 come from the file, the rest stay factory
};

TEST_F(DataFileTest, DamagedScoreFileKeepsFactoryEntriesForEveryRecordNotThereWhole) {
    const std::string record = "e8 03 02 00 4e 4e 01 00 ";  // 1000 "NN" stage 1, 8 bytes
    const DamagedScoreCase cases[] = {
        {"empty file", "", 0},
        {"cut inside the first header", "e8 03 02", 0},
        {"cut inside the first name", "e8 03 02 00 4e", 0},
        {"cut before the first stage", "e8 03 02 00 4e 4e 01", 0},
        {"one whole record, then a cut", record + "e8 03", 1},
        {"three whole records", record + record + record, 3},
        {"huge name length", "e8 03 ff ff 4e 4e 01 00 00 00", 0},
        {"second name longer than the rest", record + "e8 03 00 01 4e 4e 01 00" + record, 1},
        {"fifteen whole records", [&] { std::string s; for (int i = 0; i < 15; ++i) s += record; return s; }(), 15},
    };
    testing::HeadlessGame factory;
    InitStartupTables(factory.g);
    for (const auto& c : cases) {
        testing::HeadlessGame h;
        const auto path = h.platform.ProgramFolder() / "d" / "score.dat";
        WriteBytes(path, Hex(c.hex));
        InitStartupTables(h.g);
        for (int i = 0; i < 16; ++i) {
            if (i < c.entriesFromFile) {
                EXPECT_EQ(h.g.RankScore[i], 1000) << c.name << " entry " << i;
                EXPECT_EQ(h.g.RankName[i], "NN") << c.name << " entry " << i;
            } else {
                EXPECT_EQ(h.g.RankScore[i], factory.g.RankScore[i]) << c.name << " entry " << i;
                EXPECT_EQ(h.g.RankName[i], factory.g.RankName[i]) << c.name << " entry " << i;
                EXPECT_EQ(h.g.RankStage[i], factory.g.RankStage[i]) << c.name << " entry " << i;
            }
        }
    }
}

TEST_F(DataFileTest, NameBytesThatAreNotShiftJisAreKeptByteForByteAndShownSafely) {
    // A lone lead byte before a space, bytes no character starts with, a cut-off lead byte.
    const std::string name = Chars(Hex("81 20 ff 80 a0 fd 41 82"));
    std::string hex = "e8 03 08 00 81 20 ff 80 a0 fd 41 82 01 00 ";
    for (int i = 1; i < 16; ++i) hex += "00 00 00 00 00 00 ";
    WriteBytes(ScoreFile(), Hex(hex));
    Start();
    EXPECT_EQ(g.RankName[0], name);
    const std::string shown = Cp932ToUtf8(g.RankName[0]);
    EXPECT_NE(shown.find('A'), std::string::npos);
    EXPECT_NE(shown.find('?'), std::string::npos);
    SaveDataFile(g, 0);
    EXPECT_EQ(ReadBytes(ScoreFile()), Hex(hex));
}

struct DamagedOptionCase {
    const char* name;
    const char* hex;
    std::array<int16_t, 16> expected;
};

TEST_F(DataFileTest, DamagedOptionFileFallsBackEntryByEntry) {
    // Defaults: 0 30 0 0 1, 5..9 0, buttons 1 and 2, 12..15 0.
    const DamagedOptionCase cases[] = {
        {"empty file", "", {0, 30, 0, 0, 1, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0}},
        {"cut inside entry 3", "02 00 46 00 01 00 01", {2, 70, 1, 0, 1, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0}},
        {"out of range everywhere",
         "07 00 65 00 05 00 02 00 ff ff 09 00 08 00 07 00 06 00 05 00 0d 00 ff ff 80 00 00 80 ff 7f 01 00",
         {0, 30, 0, 0, 1, 9, 8, 7, 6, 5, 1, 2, 128, -32768, 32767, 1}},
        {"limits are in range",
         "02 00 64 00 01 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 0c 00 01 00 00 00 00 00 00 00 00 00",
         {2, 100, 1, 1, 0, 0, 0, 0, 0, 0, 12, 1, 0, 0, 0, 0}},
        {"buttons stored as 0",
         "00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
         {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        testing::HeadlessGame h;
        WriteBytes(h.platform.ProgramFolder() / "d" / "option.dat", Hex(c.hex));
        InitStartupTables(h.g);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(h.g.Options[i], c.expected[i]) << c.name << " entry " << i;
        EXPECT_EQ(h.g.Difficulty, c.expected[0]) << c.name;
        EXPECT_EQ(h.g.FrameWait, c.expected[1]) << c.name;
        EXPECT_EQ(h.g.ChargeType, c.expected[2]) << c.name;
    }
}

TEST_F(DataFileTest, AFolderNamedLikeADataFileCountsAsMissing) {
    std::filesystem::create_directories(ScoreFile());
    std::filesystem::create_directories(OptionFile());
    Start();
    EXPECT_EQ(g.RankScore[0], 4000);
    EXPECT_EQ(g.FrameWait, 30);
    EXPECT_TRUE(platform.MenuChecked.empty());  // no file read: the check marks stay as designed
}

// --- saving: the old file survives every failed save, and nothing half-written is left ---

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DataFileTest, SaveReplacesTheWholeFileAndLeavesNoTemporaryFileBehind) {
    // An old, longer file: the new one must not keep its tail.
    std::vector<uint8_t> old(300, 0x55);
    WriteBytes(ScoreFile(), old);
#ifndef _WIN32
    ::chmod(ScoreFile().c_str(), 0640);
#endif
    Start();  // reads garbage: 0x5555 records, names too long, factory stays
    SaveDataFile(g, 0);
    EXPECT_EQ(ReadBytes(ScoreFile()), Hex(FactoryScoreHex));
    EXPECT_EQ(FolderEntries(DataFolder()), std::vector<std::string>{"score.dat"});
#ifndef _WIN32  // Windows has no permission bits to keep
    struct stat st {};
    ASSERT_EQ(::stat(ScoreFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the old file's permissions are kept
#endif
}

TEST_F(DataFileTest, FailedSavesLeaveEverythingAsItWas) {
    Start();
    g.RankScore[0] = 12345;
    g.Difficulty = 2;

    // `d` is a file: nothing can be created under it.
    WriteBytes(DataFolder(), Hex("01 02 03"));
    SaveDataFile(g, 0);
    SaveDataFile(g, 1);
    EXPECT_EQ(ReadBytes(DataFolder()), Hex("01 02 03"));
    std::filesystem::remove(DataFolder());

    // score.dat is a folder with something in it: the rename over it fails.
    std::filesystem::create_directories(ScoreFile() / "keep");
    SaveDataFile(g, 0);
    EXPECT_TRUE(std::filesystem::is_directory(ScoreFile() / "keep"));
    EXPECT_EQ(FolderEntries(DataFolder()), std::vector<std::string>{"score.dat"});
    std::filesystem::remove_all(ScoreFile());
}

}  // namespace
}  // namespace nova
