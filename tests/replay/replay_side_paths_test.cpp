// The replay folder and the replay commands on the side paths: the player's own files among the
// replays, links, leftovers of a kill, an odd temporary folder, and files that are not files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "replay/replay_commands.h"
#include "replay/replay_recorder.h"

namespace nova {
namespace {

namespace fs = std::filesystem;

const fs::path CommittedReplay = fs::path(NOVA_SOURCE_DIR) / "tests" / "replays" / "autopilot-window.nrr";

struct Folder {
    fs::path Path = MakeOwnTemporaryFolder("novaray-replays-");
    ~Folder() {
        std::error_code ec;
        fs::permissions(Path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(Path, ec);
    }
};

void Touch(const fs::path& p, const std::string& text = "x") { std::ofstream(p, std::ios::binary) << text; }

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// "2026MMDD-000000-hard-s1-00100.nrr" for day `n` of a run of days.
std::string GameName(int n) {
    char name[64];
    std::snprintf(name, sizeof name, "2026%02d%02d-000000-hard-s1-00100.nrr", 1 + n / 28, 1 + n % 28);
    return name;
}

TEST(ReplaySidePaths, TheGamesOwnNamesAreTheOnlyOnesItCountsAndRemoves) {
    struct Case {
        const char* name;
        bool ours;
    };
    for (const Case& c : {Case{"20261218-153759-hard-s3-01234.nrr", true}, Case{"20261218-153759-normal-s1-00000-2.nrr", true},
                          Case{"20261218-153759-unknown-s10-30000-999.nrr", true}, Case{"my-best.nrr", false},
                          Case{"best-01.nrr", false}, Case{"20261218-153759-hard-s3-01234.nrr.bak", false},
                          Case{"20261218-153759-easy-s3-01234.nrr", false}, Case{"2026121-153759-hard-s3-01234.nrr", false},
                          Case{"20261218-153759-hard-3-01234.nrr", false}, Case{"20261218-153759-hard-s3-1234.nrr", false},
                          Case{"20261218-153759-hard-s3-01234-.nrr", false}, Case{".nrr", false}}) {
        EXPECT_EQ(IsGameReplayName(c.name), c.ours) << c.name;
    }
}

TEST(ReplaySidePaths, TheCapRemovesOnlyTheGamesOldestReplaysNeverThePlayersNorALinkNorTheNewOne) {
    const std::vector<uint8_t> bytes(64, 7);
    {
        // The player keeps 50 replays of their own under names they chose, and one link.
        Folder folder;
        std::vector<std::string> theirs = {"my-best.nrr"};
        for (int i = 1; i <= 50; ++i) theirs.push_back("best-" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".nrr");
        for (const auto& n : theirs) Touch(folder.Path / n);
        Touch(folder.Path / "kept.txt");
        fs::create_symlink("kept.txt", folder.Path / GameName(0));  // a link named like ours
        theirs.push_back(GameName(0));
        const fs::path written = StoreReplay(folder.Path, "20261219-101010-hard-s2-00500.nrr", bytes, KeptReplays);
        ASSERT_FALSE(written.empty());
        EXPECT_TRUE(fs::exists(written));
        for (const auto& n : theirs) EXPECT_TRUE(fs::exists(fs::symlink_status(folder.Path / n))) << n;
        EXPECT_TRUE(fs::is_symlink(folder.Path / GameName(0)));
    }
    {
        // 55 of the game's own: the new one and the newest 49 before it stay.
        Folder folder;
        for (int i = 1; i <= 55; ++i) Touch(folder.Path / GameName(i));
        Touch(folder.Path / "my-best.nrr");
        const fs::path written = StoreReplay(folder.Path, "20271231-235959-hard-s2-00500.nrr", bytes, KeptReplays);
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(Names(folder.Path).size(), static_cast<std::size_t>(KeptReplays) + 1);  // + the player's
        EXPECT_TRUE(fs::exists(written));
        EXPECT_TRUE(fs::exists(folder.Path / "my-best.nrr"));
        for (int i = 1; i <= 6; ++i) EXPECT_FALSE(fs::exists(folder.Path / GameName(i))) << GameName(i);
        EXPECT_TRUE(fs::exists(folder.Path / GameName(7)));
    }
    {
        // A replay that sorts oldest (a clock set back) is still never removed the moment it is written.
        Folder folder;
        for (int i = 1; i <= 50; ++i) Touch(folder.Path / GameName(i));
        const fs::path written = StoreReplay(folder.Path, "19990101-000000-hard-s2-00500.nrr", bytes, KeptReplays);
        ASSERT_FALSE(written.empty());
        EXPECT_TRUE(fs::exists(written));
    }
}

TEST(ReplaySidePaths, LeftoversOfAKilledReplayWriteGoAtTheNextStartButNotALiveOne) {
    Folder folder;
    const fs::path stale = folder.Path / ("." + GameName(1) + ".Ab12Cd");
    const fs::path live = folder.Path / ("." + GameName(2) + ".Ef34Gh");
    const fs::path theirs = folder.Path / ".my-best.nrr.Ij56Kl";
    Touch(stale);
    Touch(theirs);
    const int held = ::open(live.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);  // another copy's write in progress
    EXPECT_EQ(RemoveStaleReplayTemporaries(folder.Path), 1);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(theirs));
    ::close(held);
}

// Runs `--verify` in a child with `tmpdir` as TMPDIR (nullptr: unset); its exit status, or -1
// when it did not end within 60 s (it is killed then), -2 when it died of a signal.
int VerifyInChild(const fs::path& replay, const char* tmpdir) {
    const pid_t child = ::fork();
    if (child < 0) return -3;
    if (child == 0) {
        if (tmpdir) ::setenv("TMPDIR", tmpdir, 1); else ::unsetenv("TMPDIR");
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, STDOUT_FILENO);
        ::dup2(devnull, STDERR_FILENO);
        ::_exit(VerifyReplayFile(replay));
    }
    for (int waited = 0; waited < 6000; ++waited) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
}

// Makes a folder refuse new entries for as long as the object lives (mode bits, or for root,
// who ignores them, the immutable flag).
struct ClosedFolder {
    fs::path Path;
    bool Closed = false, Immutable = false;
    explicit ClosedFolder(fs::path p) : Path(std::move(p)) {
        if (::geteuid() != 0) {
            Closed = ::chmod(Path.c_str(), 0555) == 0;
            return;
        }
        Immutable = Closed = SetImmutable(true);
    }
    ~ClosedFolder() {
        if (Immutable) SetImmutable(false);
        else if (Closed) ::chmod(Path.c_str(), 0755);
    }
    bool SetImmutable(bool on) {
        const int fd = ::open(Path.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0) ::close(fd);
        return ok;
    }
};

TEST(ReplaySidePaths, VerifyNeverTouchesAnotherTemporaryFolderAndNeverAbortsOnAnOddOne) {
    Folder folder;
    const fs::path tmp = folder.Path / "tmp";
    fs::create_directories(tmp / "someone-else");
    Touch(tmp / "someone-else" / "work.txt");
    Touch(tmp / "notes.txt");
    {
        ClosedFolder closed(tmp);  // a full disk or a TMPDIR the player may not write
        if (!closed.Closed) GTEST_SKIP() << "cannot close a folder to new entries here";
        const int status = VerifyInChild(CommittedReplay, tmp.c_str());
        EXPECT_TRUE(status == 0 || status == 2) << status;
    }
    EXPECT_TRUE(fs::exists(tmp / "someone-else" / "work.txt"));
    EXPECT_TRUE(fs::exists(tmp / "notes.txt"));

    Touch(folder.Path / "a-file");
    for (const std::string& odd : {(folder.Path / "missing").string(), (folder.Path / "a-file").string(), std::string()}) {
        const int status = VerifyInChild(CommittedReplay, odd.c_str());
        EXPECT_TRUE(status == 0 || status == 2) << "TMPDIR='" << odd << "': " << status;
    }
    EXPECT_EQ(VerifyInChild(CommittedReplay, nullptr), 0);
}

TEST(ReplaySidePaths, AFifoASocketOrADeviceIsRefusedAtOnceWithStatusTwo) {
    Folder folder;
    const fs::path fifo = folder.Path / "replay.nrr";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path socketPath = folder.Path / "socket.nrr";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    for (const fs::path& p : {fifo, socketPath, fs::path("/dev/zero")}) {
        EXPECT_EQ(VerifyInChild(p, nullptr), 2) << p;
        std::string whyNot;
        EXPECT_FALSE(ReadFileCapped(p, 1024, &whyNot).has_value()) << p;
        EXPECT_EQ(whyNot, "it is not a regular file") << p;
    }
    ::close(sock);
}

}  // namespace
}  // namespace nova
