// The saves' Windows form keeps the promises the POSIX one keeps (those are tested on Linux in
// frontend/save_faults_test.cpp): a read-only file is kept, a hard-linked file stays one file,
// a save leaves no temporary file, and only our own leftovers are cleared away.
#ifdef _WIN32
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/headless/headless_platform.h"

namespace nova {
namespace {

namespace fs = std::filesystem;

// Each test gets a new fixture and so starts with an empty folder. It lays files out with Write,
// calls the save functions, then checks bytes through Read and names through Entries.
class WindowsFiles : public ::testing::Test {
protected:
    HeadlessPlatform platform;  // a fresh folder of its own, removed afterwards
    // Built from platform, as file is from this, so the three members must stay declared in this
    // order.
    fs::path folder = platform.ProgramFolder() / "d";
    fs::path file = folder / "score.dat";
    const std::vector<uint8_t> fresh{1, 2, 3, 4, 5};

    void SetUp() override { fs::create_directories(folder); }
    // Runs before platform is destroyed, so the attributes are already reset when its folder is
    // removed.
    void TearDown() override {  // read-only files would stay behind
        for (const auto& e : fs::directory_iterator(folder)) ::SetFileAttributesW(e.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // The unnamed stream closes at the end of the statement, so no handle is still open when a
    // test goes on to save over the file.
    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Directory order is unspecified, so compare the result as a whole only where a single name is
    // expected.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        return names;
    }
};

TEST_F(WindowsFiles, ASaveReplacesTheFileAndLeavesNothingElse) {
    // Longer than the 5 new bytes, so a tail left from the old content would show up in Read.
    Write(file, std::string(300, 'x'));
    EXPECT_EQ(SaveFile(file, fresh), SaveOutcome::Replaced);
    EXPECT_EQ(Read(file), std::string("\1\2\3\4\5"));
    EXPECT_EQ(Entries(), std::vector<std::string>{"score.dat"});
    EXPECT_EQ(ReadFileCapped(file, 3), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(WindowsFiles, AReadOnlyFileIsKept) {
    Write(file, "keep");
    // Asserted, since without the attribute the save below would be an ordinary replacement.
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(SaveFile(file, fresh), SaveOutcome::Skipped);
    EXPECT_EQ(Read(file), "keep");
    EXPECT_EQ(Entries(), std::vector<std::string>{"score.dat"});
}

TEST_F(WindowsFiles, AHardLinkedFileIsWrittenInPlaceSoBothNamesSeeTheSave) {
    Write(file, std::string(300, 'x'));
    const fs::path other = folder / "other-name.dat";
    // Putting a new file under the first name would leave this one with the 300 old bytes.
    ASSERT_TRUE(::CreateHardLinkW(other.c_str(), file.c_str(), nullptr));
    EXPECT_EQ(SaveFile(file, fresh), SaveOutcome::WrittenInPlace);
    EXPECT_EQ(Read(file), std::string("\1\2\3\4\5"));
    EXPECT_EQ(Read(other), std::string("\1\2\3\4\5"));
}

TEST_F(WindowsFiles, OnlyOurOwnLeftoversAreRemoved) {
    // The first and third fit the pattern: a dot, a listed name, a dot and six letters or digits.
    // "short" has five, and the last lacks the leading dot.
    for (const char* name : {".score.dat.a1B2c3", ".score.dat.short", ".option.dat.Zz9Zz9", "score.dat.a1B2c3"})
        Write(folder / name, "left");
    // "folder" has six letters, so only being a directory sets this entry apart.
    fs::create_directory(folder / ".score.dat.folder");
    EXPECT_EQ(RemoveStaleTemporaryFiles(folder, {"score.dat", "option.dat"}), 2);
    EXPECT_FALSE(fs::exists(folder / ".score.dat.a1B2c3"));
    EXPECT_FALSE(fs::exists(folder / ".option.dat.Zz9Zz9"));
    EXPECT_TRUE(fs::exists(folder / ".score.dat.short"));
    EXPECT_TRUE(fs::exists(folder / "score.dat.a1B2c3"));
    EXPECT_TRUE(fs::is_directory(folder / ".score.dat.folder"));
}

TEST_F(WindowsFiles, TheDataFolderIsMadeAtTheFirstSave) {
    // SetUp does not make "new", and the outcome is Replaced even with no earlier file.
    const fs::path deeper = folder / "new" / "score.dat";
    EXPECT_EQ(SaveFile(deeper, fresh), SaveOutcome::Replaced);
    EXPECT_EQ(Read(deeper), std::string("\1\2\3\4\5"));
}

}  // namespace
}  // namespace nova
#endif  // _WIN32
