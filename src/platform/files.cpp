#ifndef _WIN32  // the Windows form of these is files_windows.cpp
#include "platform/files.h"

#include <cerrno>
#include <string>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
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
std::filesystem::path FollowLinks(std::filesystem::path p) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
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

bool WriteInPlace(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    bool created = false;
    FileDescriptor out(::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    if (out.fd < 0 && errno == ENOENT) {
        out.fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        created = out.fd >= 0;
    }
    if (out.fd < 0) return false;
    struct stat st {};
    if (::fstat(out.fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0) return false;
    const off_t newSize = static_cast<off_t>(bytes.size());
    bool ok = ReserveRoom(out.fd, st.st_size, newSize) &&
              WriteAllAt(out.fd, bytes.data(), bytes.size()) && ::ftruncate(out.fd, newSize) == 0 &&
              ::fsync(out.fd) == 0;
    ok = (::close(out.release()) == 0) && ok;
    if (!ok && created) ::unlink(file.c_str());
    return ok;
}

// The crash-safe way. `old` is the file being replaced, when there is one.
bool ReplaceWithNewFile(const std::filesystem::path& file, const struct stat* old,
                        const std::vector<uint8_t>& bytes) {
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    std::string tempName =
        (folder / (TemporaryPrefix(file.filename().string()) + std::string(TemporarySuffixLength, 'X')))
            .string();
    FileDescriptor temp(::mkostemp(tempName.data(), O_CLOEXEC));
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
    ok = (::close(temp.release()) == 0) && ok;
    if (!ok || ::rename(tempName.c_str(), file.c_str()) != 0) {
        ::unlink(tempName.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFileCapped(const std::filesystem::path& path,
                                                   std::size_t maxBytes) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::size_t want = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    if (want > maxBytes) want = maxBytes;
    std::vector<uint8_t> bytes(want);
    std::size_t got = 0;
    while (got < want) {
        const ssize_t n = ::read(file.fd, bytes.data() + got, want - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;  // the file shrank since fstat: keep what was there
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

SaveOutcome SaveFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path(), ec);

    const std::filesystem::path file = FollowLinks(path);
    if (file.empty()) return SaveOutcome::Skipped;
    struct stat old {};
    const bool exists = ::lstat(file.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return SaveOutcome::Skipped;
    if (exists) {
        if (!S_ISREG(old.st_mode)) return SaveOutcome::Skipped;   // a folder, a device, ...
        if ((old.st_mode & 0222) == 0) return SaveOutcome::Skipped;  // read-only: keep it
    }
    // Replacing a hard-linked file would split it from its other names; replacing one we may
    // not write would overrule its permissions through the folder's.
    const bool mustStayThisFile =
        exists && (old.st_nlink > 1 || ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0);
    if (!mustStayThisFile && ReplaceWithNewFile(file, exists ? &old : nullptr, bytes))
        return SaveOutcome::Replaced;
    return WriteInPlace(file, bytes) ? SaveOutcome::WrittenInPlace : SaveOutcome::Skipped;
}

bool IsTemporaryNameOf(const std::string& candidate, const std::string& fileName) {
    const std::string prefix = TemporaryPrefix(fileName);
    if (candidate.size() != prefix.size() + TemporarySuffixLength) return false;
    if (candidate.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < candidate.size(); ++i) {
        const char c = candidate[i];
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

int RemoveStaleTemporaryFiles(const std::filesystem::path& folder,
                              const std::vector<std::string>& fileNames) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        bool ours = false;
        for (const auto& fileName : fileNames) ours = ours || IsTemporaryNameOf(name, fileName);
        if (!ours) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlinkat(::dirfd(dir), name.c_str(), 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace nova
#endif  // !_WIN32
