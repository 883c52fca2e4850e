#ifndef _WIN32  // the Windows form of these is files_windows.cpp
#include "platform/files.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nova {

namespace {

// Closes the descriptor when it goes out of scope.
struct FileDescriptor {
    int fd = -1;
    explicit FileDescriptor(int f) : fd(f) {}
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

std::string Reason(int error) { return std::strerror(error); }

// Opens a file for reading without waiting on it: a FIFO with no writer would block an
// ordinary open for ever. The descriptor is made blocking again for the reads.
int OpenForReading(const std::filesystem::path& path, bool followLinks) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// Temporary files are ".<name>." followed by six letters or digits, as mkstemp makes them.
constexpr int TemporarySuffixLength = 6;
std::string TemporaryPrefix(const std::string& fileName) { return "." + fileName + "."; }

bool WriteAllAt(int fd, const uint8_t* data, std::size_t size) {
    off_t at = 0;
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        data += n;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// After a rename the folder entry itself must reach the disk too.
void SyncFolder(const std::filesystem::path& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0) ::fsync(dir.fd);
}

// The file a chain of symbolic links ends at (which need not exist yet); empty for a loop.
// `linked` tells whether there was a link on the way.
std::filesystem::path FollowLinks(std::filesystem::path p, bool& linked) {
    linked = false;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        linked = true;
        std::string target(4096, '\0');
        const ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return {};
        target.resize(static_cast<std::size_t>(n));
        const std::filesystem::path next(target);
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return {};
}

// Room for the whole new content is taken before the first byte is overwritten, so that a
// full disk stops the save while the old file is still whole.
bool ReserveRoom(int fd, off_t oldSize, off_t newSize) {
    if (newSize <= oldSize) return true;
    const int err = ::posix_fallocate(fd, 0, newSize);
    if (err == 0) return true;
    if (err == EOPNOTSUPP || err == EINVAL) return true;  // no reservation here: write and see
    if (::ftruncate(fd, oldSize) != 0) { /* the size was never changed on failure */ }
    return false;
}

bool WriteInPlace(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, int& error) {
    bool created = false;
    FileDescriptor out(::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (out.fd < 0 && errno == ENOENT) {
        out.fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        created = out.fd >= 0;
    }
    if (out.fd < 0) {
        error = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(out.fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0) {
        error = EPERM;
        return false;
    }
    const off_t newSize = static_cast<off_t>(bytes.size());
    bool ok = ReserveRoom(out.fd, st.st_size, newSize) &&
              WriteAllAt(out.fd, bytes.data(), bytes.size()) && ::ftruncate(out.fd, newSize) == 0 &&
              ::fsync(out.fd) == 0;
    if (!ok) error = errno != 0 ? errno : EIO;
    if (::close(out.release()) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok && created) ::unlink(file.c_str());
    return ok;
}

// A new temporary file beside `file`, locked for as long as it is open: the start-up clean-up of
// another copy of the game leaves a locked temporary file alone. Should that clean-up have taken
// the file away between its making and the lock, another one is made.
int MakeLockedTemporaryFile(const std::filesystem::path& folder, const std::string& fileName, std::string& tempName) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        tempName = (folder / (TemporaryPrefix(fileName) + std::string(TemporarySuffixLength, 'X'))).string();
        const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// The crash-safe way. `old` is the file being replaced, when there is one.
bool ReplaceWithNewFile(const std::filesystem::path& file, const struct stat* old,
                        const std::vector<uint8_t>& bytes) {
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    std::string tempName;
    FileDescriptor temp(MakeLockedTemporaryFile(folder, file.filename().string(), tempName));
    if (temp.fd < 0) return false;
    // mkstemp makes the file private to whoever runs the game; the new file is to look like the
    // old one. A file of another owner that we cannot give back to them is not replaced.
    bool ok = ::fchmod(temp.fd, old ? (old->st_mode & 07777) : 0644) == 0;
    if (ok && old) {
        struct stat mine {};
        ok = ::fstat(temp.fd, &mine) == 0;
        if (ok && (mine.st_uid != old->st_uid || mine.st_gid != old->st_gid))
            ok = ::fchown(temp.fd, old->st_uid, old->st_gid) == 0;
    }
    ok = ok && WriteAllAt(temp.fd, bytes.data(), bytes.size()) && ::fsync(temp.fd) == 0;
    // Renamed while still open and locked, so no clean-up can take it away in between.
    if (!ok || ::rename(tempName.c_str(), file.c_str()) != 0) {
        ::unlink(tempName.c_str());
        return false;
    }
    ::close(temp.release());
    SyncFolder(folder);
    return true;
}

bool Skip(const SaveOptions& options, std::string reason) {
    if (options.WhyNot) *options.WhyNot = std::move(reason);
    return false;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFileCapped(const std::filesystem::path& path,
                                                   std::size_t maxBytes, std::string* whyNot) {
    FileDescriptor file(OpenForReading(path, true));
    if (file.fd < 0) {
        const int error = errno;
        struct stat st {};
        if (whyNot) *whyNot = (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) ? "it is not a regular file" : Reason(error);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (whyNot) *whyNot = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
        return std::nullopt;
    }
    std::size_t want = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    if (want > maxBytes) want = maxBytes;
    std::vector<uint8_t> bytes(want);
    std::size_t got = 0;
    while (got < want) {
        const ssize_t n = ::read(file.fd, bytes.data() + got, want - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (whyNot) *whyNot = Reason(errno);
            return std::nullopt;
        }
        if (n == 0) break;  // the file shrank since fstat: keep what was there
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

SaveOutcome SaveFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                     const SaveOptions& options) {
    auto skipped = [&](std::string reason) {
        Skip(options, std::move(reason));
        return SaveOutcome::Skipped;
    };
    std::error_code ec;
    if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path(), ec);

    bool linked = false;
    const std::filesystem::path file = FollowLinks(path, linked);
    if (file.empty()) return skipped("a loop of symbolic links");
    struct stat old {};
    const bool exists = ::lstat(file.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return skipped(Reason(errno));
    if (!exists && ec) return skipped("its folder cannot be made: " + ec.message());
    if (exists) {
        if (!S_ISREG(old.st_mode))  // a folder, a device, ...
            return skipped(S_ISDIR(old.st_mode) ? "it is a folder" : "it is not a regular file");
        if ((old.st_mode & 0222) == 0) return skipped("the file is read-only, so it is kept as it is");
    }
    // A link is someone's arrangement: it is followed to a file of ours, or to where one is to
    // be made, never to whatever else it may point at.
    if (linked && exists && options.LinkTargetIsOurs) {
        const auto target = ReadFileCapped(file, options.LinkTargetMaxBytes + 1);
        if (!target || target->size() > options.LinkTargetMaxBytes || !options.LinkTargetIsOurs(*target))
            return skipped("it is a link to " + file.string() + ", which is not a file of the game; nothing was replaced");
    }
    // Replacing a hard-linked file would split it from its other names; replacing one we may
    // not write would overrule its permissions through the folder's.
    const bool mustStayThisFile =
        exists && (old.st_nlink > 1 || ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0);
    if (!mustStayThisFile && ReplaceWithNewFile(file, exists ? &old : nullptr, bytes))
        return SaveOutcome::Replaced;
    int error = 0;
    if (WriteInPlace(file, bytes, error)) return SaveOutcome::WrittenInPlace;
    return skipped(Reason(error != 0 ? error : EIO));
}

int RemoveStaleTemporaryFiles(const std::filesystem::path& folder,
                              const std::function<bool(const std::string& fileName)>& isOurs) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const std::string target = TemporaryFileTarget(name);
        if (target.empty() || !isOurs(target)) continue;
        FileDescriptor file(::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat held {}, now {};
        if (file.fd < 0 || ::fstat(file.fd, &held) != 0 || !S_ISREG(held.st_mode)) continue;
        // A save in progress (this copy's or another's) holds its temporary file locked.
        if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) continue;
        if (::fstatat(::dirfd(dir), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_ino != held.st_ino ||
            now.st_dev != held.st_dev)
            continue;  // renamed into place meanwhile
        if (::unlinkat(::dirfd(dir), name.c_str(), 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

FolderLock::FolderLock(const std::filesystem::path& folder, int waitMs) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The folder itself carries the lock: nothing is added to the player's folder, and a folder
    // that takes no new files can still be locked.
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) return;
        if (std::chrono::steady_clock::now() >= deadline) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
}

std::filesystem::path MakeOwnTemporaryFolder(const std::string& prefix, std::string* whyNot) {
    // $TMPDIR when it names a folder, else /tmp: a missing or odd $TMPDIR is no reason to fail.
    std::vector<std::string> bases;
    if (const char* env = std::getenv("TMPDIR"); env != nullptr && env[0] != '\0') {
        struct stat st {};
        if (::stat(env, &st) == 0 && S_ISDIR(st.st_mode)) bases.emplace_back(env);
    }
    bases.emplace_back("/tmp");
    std::string reason = "no temporary folder";
    for (const auto& base : bases) {
        std::string name = (std::filesystem::path(base) / (prefix + "XXXXXX")).string();
        if (::mkdtemp(name.data()) != nullptr) return name;
        reason = base + ": " + Reason(errno);
    }
    if (whyNot) *whyNot = reason;
    return {};
}

}  // namespace nova
#endif  // !_WIN32
