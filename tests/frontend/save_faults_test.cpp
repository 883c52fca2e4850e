// What a save does to the files the player has: links, read-only files and folders, a full disk,
// leftovers of a killed save. The old ranking is never lost; a file is never split from its
// other names; a file the player made read-only is never changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frontend/data_files.h"
#include "frontend/frontend.h"
#include "frontend_fixture.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"

namespace nova {
namespace {

namespace fs = std::filesystem;
using testing::Hex;

// Sorted, because a directory iterator gives names in no set order and the checks compare whole
// lists. The error code keeps a missing folder from throwing: it gives an empty list.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Looks for the names a save uses while it writes. The match must start at position 0, so
// "score.dat" itself, without the leading dot, does not count.
bool HasTemporaryFile(const fs::path& folder) {
    for (const auto& name : Entries(folder))
        if (name.rfind(".score.dat.", 0) == 0 || name.rfind(".option.dat.", 0) == 0) return true;
    return false;
}

// A folder that refuses new entries while its files stay writable. Mode bits do that for a
// player; root ignores them, so for root the folder is made immutable instead.
class LockedFolder {
public:
    // Locking can fail, for instance on a file system without the immutable flag. Nothing is
    // thrown then, so the caller has to ask Locked() before relying on it.
    explicit LockedFolder(fs::path folder) : folder_(std::move(folder)) {
        if (::geteuid() != 0) {
            locked_ = ::chmod(folder_.c_str(), 0555) == 0;
            return;
        }
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        // The flags are read first and written back with one bit added, so the folder's other
        // flags stay as they were.
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            locked_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
            immutable_ = locked_;
        }
        if (fd >= 0) ::close(fd);
    }
    // Undoes the lock the same way it was made. Until then nothing in the folder can be removed,
    // so this has to run before the folder is cleaned up.
    ~LockedFolder() {
        if (!locked_) return;
        if (!immutable_) {
            ::chmod(folder_.c_str(), 0755);
            return;
        }
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0) ::close(fd);
    }
    bool Locked() const { return locked_; }

private:
    fs::path folder_;
    // immutable_ is set only together with locked_ and tells the destructor which of the two locks
    // to undo.
    bool locked_ = false, immutable_ = false;
};

// A small memory file system mounted over a folder for as long as the object lives.
class SmallDisk {
public:
    // Mounting needs privileges. Without them Mounted() is false and the folder stays an ordinary
    // one. What the folder held before is hidden while the mount lasts, so files for a case are
    // written after it.
    SmallDisk(fs::path folder, const char* size) : folder_(std::move(folder)) {
        fs::create_directories(folder_);
        const std::string options = std::string("size=") + size;
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        // MNT_DETACH takes the mount out of the tree at once, even if something there is still in
        // use.
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }

private:
    fs::path folder_;
    bool mounted_ = false;
};

// A fixture used as a plain local object, several times within one test. The using lines make the
// members public for the case lambdas, and the empty TestBody makes the class concrete. gtest does
// not call SetUp on such an object, so its users call InitStartupTables themselves.
class SaveFaultTest : public testing::FrontendTest {
public:
    using FrontendTest::DataFolder;
    using FrontendTest::OptionFile;
    using FrontendTest::ReadBytes;
    using FrontendTest::ScoreFile;
    using FrontendTest::WriteBytes;
    using GameTest::g;
    using GameTest::platform;
    // Built from the tables at the moment of the call, so a check compares the file with the
    // ranking the game holds after the save.
    std::vector<uint8_t> NewBytes() { return ScoreFileBytes(g); }
    void TestBody() override {}
};

// One save under a fault. `arrange` builds the fault (and may hand back a reason to skip);
// `check` looks at the outcome. The game saves a ranking that differs from the old file.
struct SaveFault {
    const char* name;
    // An empty string means the case is ready to run. Any other text is printed as the reason for
    // skipping, and check is not called.
    std::function<std::string(SaveFaultTest&)> arrange;
    std::function<void(SaveFaultTest&)> check;
};

// Little-endian: 39 30 is 0x3039 = 12345, 02 00 is the name's length, 4f 4c is "OL", 01 00 the
// stage. One entry of the sixteen.
const std::vector<uint8_t> OldBytes = Hex("39 30 02 00 4f 4c 01 00");  // 12345 "OL" stage 1, then cut
// Read by the ranking's layout, the length field would be the letters "op", 0x706F = 28783, far
// past the 37 bytes there are.
const std::string TextNotes = "shopping: milk, eggs, a new joystick\n";

// A whole ranking file as the game writes it.
std::vector<uint8_t> WholeRanking() {
    // A platform and game of its own, so the case's tables are untouched. The 5555 differs from
    // the 777 that RunSaveFault sets, so a target still holding these bytes shows that no save
    // reached it.
    HeadlessPlatform p;
    Game g(p);
    InitStartupTables(g);
    g.RankScore[0] = 5555;
    return ScoreFileBytes(g);
}

// The order matters: the tables are set up before arrange puts any file in place, because start-up
// also loads the score file and clears leftovers, which would disturb the fault.
void RunSaveFault(const SaveFault& c) {
    SCOPED_TRACE(c.name);
    SaveFaultTest t;
    InitStartupTables(t.g);
    t.g.RankScore[0] = 777;
    t.g.RankName[3] = "NEW";
    const std::string skip = c.arrange(t);
    // Returns from this one case, so the remaining ones still run; GTEST_SKIP would mark the whole
    // test as skipped.
    if (!skip.empty()) {
        std::cout << "[ SKIPPED  ] " << c.name << ": " << skip << "\n";
        return;
    }
    // As if the game had found the files so at start-up (a file changed since then is another
    // copy's save, which the two-copies cases look at).
    t.g.ScoreFileSeen = ReadFileCapped(t.ScoreFile(), MaxScoreFileBytes);
    SaveDataFile(t.g, datafile::Score);
    c.check(t);
}

TEST(SaveFaults, EachFaultLeavesTheFilesAsThePlayerExpects) {
    const bool root = ::geteuid() == 0;
    // Held outside the table because arrange creates them and check releases them. Check does so
    // as its last step, while the case's folder still exists.
    std::unique_ptr<LockedFolder> lock;
    std::unique_ptr<SmallDisk> disk;
    const SaveFault cases[] = {
        {"missing d: created, ranking saved",
         [](auto&) { return std::string(); },
         [](auto& t) {
             EXPECT_EQ(t.ReadBytes(t.ScoreFile()), t.NewBytes());
             EXPECT_EQ(Entries(t.DataFolder()), std::vector<std::string>{"score.dat"});
         }},
        {"d is a plain file: it stays as it was",
         [](auto& t) {
             t.WriteBytes(t.DataFolder(), OldBytes);
             return std::string();
         },
         [](auto& t) { EXPECT_EQ(t.ReadBytes(t.DataFolder()), OldBytes); }},
        {"read-only d without score.dat: nothing saved, nothing left",
         [&](auto& t) {
             fs::create_directories(t.DataFolder());
             lock = std::make_unique<LockedFolder>(t.DataFolder());
             return lock->Locked() ? std::string() : std::string("cannot make a folder read-only here");
         },
         [&](auto& t) {
             EXPECT_TRUE(Entries(t.DataFolder()).empty());
             lock.reset();
         }},
        {"read-only d with a writable score.dat: written in place",
         [&](auto& t) {
             // The file has to be there before the lock, which refuses new entries.
             t.WriteBytes(t.ScoreFile(), OldBytes);
             lock = std::make_unique<LockedFolder>(t.DataFolder());
             return lock->Locked() ? std::string() : std::string("cannot make a folder read-only here");
         },
         [&](auto& t) {
             // With no temporary file possible beside it, the new bytes can only arrive by writing
             // into the existing file.
             EXPECT_EQ(t.ReadBytes(t.ScoreFile()), t.NewBytes());
             EXPECT_EQ(Entries(t.DataFolder()), std::vector<std::string>{"score.dat"});
             lock.reset();
         }},
        {"read-only score.dat (0444): kept as it is, for root too",
         [](auto& t) {
             t.WriteBytes(t.ScoreFile(), OldBytes);
             ::chmod(t.ScoreFile().c_str(), 0444);
             return std::string();
         },
         [](auto& t) {
             // Mode bits do not stop root from writing, so under root the old bytes survive only
             // if the save looks at the mode itself.
             EXPECT_EQ(t.ReadBytes(t.ScoreFile()), OldBytes);
             struct stat st {};
             ::stat(t.ScoreFile().c_str(), &st);
             EXPECT_EQ(st.st_mode & 0777, 0444u);
             EXPECT_FALSE(HasTemporaryFile(t.DataFolder()));
             ASSERT_EQ(t.platform.Warnings.size(), 1u);
             EXPECT_NE(t.platform.Warnings[0].find("read-only"), std::string::npos) << t.platform.Warnings[0];
         }},
        {"score.dat a folder: it stays a folder",
         [](auto& t) {
             // The folder inside makes score.dat non-empty, so neither a rename over it nor a
             // plain remove can succeed.
             fs::create_directories(t.ScoreFile() / "keep");
             return std::string();
         },
         [](auto& t) {
             EXPECT_TRUE(fs::is_directory(t.ScoreFile() / "keep"));
             EXPECT_EQ(Entries(t.DataFolder()), std::vector<std::string>{"score.dat"});
         }},
        {"score.dat a symbolic link to a ranking: the link stays, its target gets the ranking",
         [](auto& t) {
             const fs::path elsewhere = t.platform.ProgramFolder() / "saves";
             t.WriteBytes(elsewhere / "ranking.bin", WholeRanking());
             fs::create_directories(t.DataFolder());
             // A relative target is resolved from the link's own folder, d, so this leads to
             // "saves" beside d.
             fs::create_symlink("../saves/ranking.bin", t.ScoreFile());
             return std::string();
         },
         [](auto& t) {
             const fs::path elsewhere = t.platform.ProgramFolder() / "saves";
             EXPECT_TRUE(fs::is_symlink(t.ScoreFile()));
             EXPECT_EQ(t.ReadBytes(elsewhere / "ranking.bin"), t.NewBytes());
             // Neither the target's folder nor the link's may keep a temporary file.
             EXPECT_EQ(Entries(elsewhere), std::vector<std::string>{"ranking.bin"});
             EXPECT_EQ(Entries(t.DataFolder()), std::vector<std::string>{"score.dat"});
         }},
        {"score.dat a link to another file of the player's: it stays as it was, and the player is told",
         [](auto& t) {
             const fs::path notes = t.platform.ProgramFolder() / "notes.txt";
             t.WriteBytes(notes, std::vector<uint8_t>(TextNotes.begin(), TextNotes.end()));
             fs::create_directories(t.DataFolder());
             fs::create_symlink("../notes.txt", t.ScoreFile());
             return std::string();
         },
         [](auto& t) {
             const fs::path notes = t.platform.ProgramFolder() / "notes.txt";
             EXPECT_EQ(t.ReadBytes(notes), std::vector<uint8_t>(TextNotes.begin(), TextNotes.end()));
             EXPECT_TRUE(fs::is_symlink(t.ScoreFile()));
             // The extra parentheses keep the macro from splitting the braced list at its comma.
             EXPECT_EQ(Entries(t.platform.ProgramFolder()), (std::vector<std::string>{"d", "notes.txt"}));
             ASSERT_EQ(t.platform.Warnings.size(), 1u);
             EXPECT_NE(t.platform.Warnings[0].find(t.ScoreFile().string()), std::string::npos) << t.platform.Warnings[0];
         }},
        {"score.dat a link to a file not made yet: the file is made",
         [](auto& t) {
             fs::create_directories(t.DataFolder());
             fs::create_symlink("ranking.bin", t.ScoreFile());
             return std::string();
         },
         [](auto& t) {
             EXPECT_TRUE(fs::is_symlink(t.ScoreFile()));
             EXPECT_EQ(t.ReadBytes(t.DataFolder() / "ranking.bin"), t.NewBytes());
         }},
        {"score.dat a link to itself: nothing saved",
         [](auto& t) {
             fs::create_directories(t.DataFolder());
             // Following this link never ends, so the system refuses to open it. Listing the
             // folder still shows the link, as that does not follow it.
             fs::create_symlink("score.dat", t.ScoreFile());
             return std::string();
         },
         [](auto& t) {
             EXPECT_TRUE(fs::is_symlink(t.ScoreFile()));
             EXPECT_EQ(Entries(t.DataFolder()), std::vector<std::string>{"score.dat"});
         }},
        {"score.dat hard-linked: both names see the new ranking",
         [](auto& t) {
             t.WriteBytes(t.ScoreFile(), OldBytes);
             // Two names for one file. A rename over score.dat would give that name a new file and
             // leave backup.dat with the old bytes.
             fs::create_hard_link(t.ScoreFile(), t.DataFolder() / "backup.dat");
             return std::string();
         },
         [](auto& t) {
             EXPECT_EQ(t.ReadBytes(t.ScoreFile()), t.NewBytes());
             EXPECT_EQ(t.ReadBytes(t.DataFolder() / "backup.dat"), t.NewBytes());
             EXPECT_EQ(fs::hard_link_count(t.ScoreFile()), 2u);
             EXPECT_FALSE(HasTemporaryFile(t.DataFolder()));
         }},
        {"replaced file keeps its owner and mode",
         [root](auto& t) {
             t.WriteBytes(t.ScoreFile(), OldBytes);
             ::chmod(t.ScoreFile().c_str(), 0640);
             // Only root can give a file away. The id differs from root's own, so a replacement
             // left with its maker's owner would show up as 0.
             if (root && ::chown(t.ScoreFile().c_str(), 65534, 65534) != 0) return std::string("chown failed");
             return std::string();
         },
         [root](auto& t) {
             EXPECT_EQ(t.ReadBytes(t.ScoreFile()), t.NewBytes());
             struct stat st {};
             ::stat(t.ScoreFile().c_str(), &st);
             EXPECT_EQ(st.st_mode & 0777, 0640u);
             EXPECT_EQ(st.st_nlink, 1u);
             if (root) {
                 EXPECT_EQ(st.st_uid, 65534u);
             }
         }},
        {"full disk: the old ranking stays whole, no temporary file is left",
         [&](auto& t) {
             disk = std::make_unique<SmallDisk>(t.DataFolder(), "64k");
             if (!disk->Mounted()) return std::string("cannot mount a small tmpfs here (needs root)");
             t.WriteBytes(t.ScoreFile(), OldBytes);
             // 16 names of 20000 bytes are 320000, against the disk's 65536. Each length still
             // fits its two-byte field, so space is what runs out.
             for (int i = 0; i < 16; ++i) t.g.RankName[i] = std::string(20000, 'N');  // 320 KB
             return std::string();
         },
         [&](auto& t) {
             EXPECT_EQ(t.ReadBytes(t.ScoreFile()), OldBytes);
             EXPECT_EQ(Entries(t.DataFolder()), std::vector<std::string>{"score.dat"});
             // A ranking that fits is saved on the same disk afterwards.
             for (int i = 0; i < 16; ++i) t.g.RankName[i] = "FITS";
             SaveDataFile(t.g, datafile::Score);
             EXPECT_EQ(t.ReadBytes(t.ScoreFile()), t.NewBytes());
             // Unmounting discards the files, so it comes after the last read.
             disk.reset();
         }},
    };
    for (const auto& c : cases) RunSaveFault(c);
    // A skipped case never reaches its check, so what its arrange made is released here at the
    // latest.
    lock.reset();
    disk.reset();
}

TEST(SaveFaults, LeftoversOfAKilledSaveAreRemovedAtStartUpAndNothingElse) {
    SaveFaultTest t;
    const std::vector<std::string> ours = {".score.dat.a1B2c3", ".option.dat.ZZZZZZ"};
    // Each misses the pattern of dot, file name, dot and six characters: a three-character ending,
    // no leading dot, seven characters, another file's name, and two ordinary data files.
    const std::vector<std::string> others = {".score.dat.txt", "score.dat.a1B2c3", ".score.dat.a1B2c3d",
                                             ".other.dat.a1B2c3", "s01.wav", "score.dat"};
    for (const auto& n : ours) t.WriteBytes(t.DataFolder() / n, OldBytes);
    for (const auto& n : others) t.WriteBytes(t.DataFolder() / n, OldBytes);
    // The name alone would match, with six characters at the end, so this shows that the kind of
    // entry counts too.
    fs::create_directories(t.DataFolder() / ".option.dat.dir123");  // a folder is not ours to remove
    InitStartupTables(t.g);
    std::vector<std::string> expected = others;
    expected.push_back(".option.dat.dir123");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(t.DataFolder()), expected);
}

TEST(SaveFaults, TheReadCapFollowsTheLayoutSoLongValidNamesAreKept) {
    // Two 40,000-byte names: far past what the game writes, still a file of the layout.
    SaveFaultTest t;
    InitStartupTables(t.g);
    t.g.RankName[1] = std::string(40000, 'A');
    t.g.RankName[2] = std::string(40000, 'B');
    t.g.RankScore[2] = 4321;
    // 0xFFFF is the longest name a two-byte length can describe. Entry 15 lies after the three
    // difficulties' five entries each, 0 to 14, and must survive as well.
    t.g.RankName[15] = std::string(0xFFFF, 'Z');
    SaveDataFile(t.g, datafile::Score);
    const auto written = t.ReadBytes(t.ScoreFile());

    // The three long names alone make 40000 + 40000 + 65535 = 145535 bytes.
    EXPECT_GT(written.size(), 64u * 1024);

    InitStartupTables(t.g);  // the factory ranking first, then the file over it
    EXPECT_EQ(t.g.RankName[1], std::string(40000, 'A'));
    EXPECT_EQ(t.g.RankName[2], std::string(40000, 'B'));
    EXPECT_EQ(t.g.RankScore[2], 4321);
    EXPECT_EQ(t.g.RankName[15].size(), 0xFFFFu);
    SaveDataFile(t.g, datafile::Score);
    // Saving what was just loaded must give the same bytes, so nothing was cut or altered on the
    // way in or out.
    EXPECT_EQ(t.ReadBytes(t.ScoreFile()), written);
}

}  // namespace
}  // namespace nova
