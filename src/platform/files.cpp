#include "platform/files.h"

#include <cerrno>
#include <string>
#include <system_error>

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

bool WriteAll(int fd, const uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// After a rename the folder entry itself must reach the disk too.
void SyncFolder(const std::filesystem::path& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0) ::fsync(dir.fd);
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

bool WriteFileDurably(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) return false;

    std::string tempName = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    FileDescriptor temp(::mkostemp(tempName.data(), O_CLOEXEC));
    if (temp.fd < 0) return false;
    bool ok = WriteAll(temp.fd, bytes.data(), bytes.size()) && ::fsync(temp.fd) == 0;
    ok = (::close(temp.release()) == 0) && ok;
    if (ok) {
        // mkstemp makes the file private to its owner; keep the old file's mode instead.
        struct stat old {};
        const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
        ::chmod(tempName.c_str(), mode);
    }
    if (!ok || ::rename(tempName.c_str(), path.c_str()) != 0) {
        ::unlink(tempName.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

}  // namespace nova
