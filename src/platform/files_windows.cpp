// The data files' reads and saves on Windows, with the same promises as files.cpp makes on POSIX
// systems: a new file flushed and moved over the old one (MoveFileEx with write-through), a
// read-only file kept, a hard-linked file written in place with its room taken first.
#ifdef _WIN32
#include "platform/files.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <string>
#include <system_error>

namespace nova {

namespace {

// Closes the handle when it goes out of scope.
struct FileHandle {
    HANDLE h = INVALID_HANDLE_VALUE;
    explicit FileHandle(HANDLE handle) : h(handle) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool Ok() const { return h != INVALID_HANDLE_VALUE; }
    bool Close() {
        if (!Ok()) return true;
        const bool ok = ::CloseHandle(h) != 0;
        h = INVALID_HANDLE_VALUE;
        return ok;
    }
};

// Temporary files are ".<name>." followed by six letters or digits, as on the other systems.
constexpr int TemporarySuffixLength = 6;
std::string TemporaryPrefix(const std::string& fileName) { return "." + fileName + "."; }

// Six letters and digits no other save of this process has used; CREATE_NEW makes sure of the
// rest (another process, a leftover).
std::wstring TemporarySuffix() {
    static std::atomic<uint64_t> counter{0};
    uint64_t v = (static_cast<uint64_t>(::GetCurrentProcessId()) << 32) ^ ::GetTickCount64() ^
                 (++counter * 0x9E3779B97F4A7C15ull);
    constexpr wchar_t Letters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::wstring out;
    for (int i = 0; i < TemporarySuffixLength; ++i) {
        out += Letters[v % 62];
        v = v / 62 + (v % 62) * 0x2545F4914F6CDD1Dull;
    }
    return out;
}

bool WriteAll(HANDLE h, const uint8_t* data, std::size_t size) {
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(h, start, nullptr, FILE_BEGIN)) return false;
    while (size > 0) {
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(h, data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

bool SetLength(HANDLE h, int64_t length) {
    LARGE_INTEGER at{};
    at.QuadPart = length;
    return ::SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(h);
}

// The file a chain of symbolic links ends at (which need not exist yet); empty for a loop.
std::filesystem::path FollowLinks(std::filesystem::path p) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(p, ec)) return p;
        const auto next = std::filesystem::read_symlink(p, ec);
        if (ec) return {};
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return {};
}

bool WriteInPlace(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    bool created = false;
    FileHandle out(::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!out.Ok() && ::GetLastError() == ERROR_FILE_NOT_FOUND) {
        out.h = ::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        created = out.Ok();
    }
    if (!out.Ok()) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(out.h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        return false;
    const int64_t oldSize = (static_cast<int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const auto newSize = static_cast<int64_t>(bytes.size());
    // The room is taken before the first byte is overwritten: a full disk stops the save while
    // the old content is still whole.
    bool ok = newSize <= oldSize || SetLength(out.h, newSize);
    if (!ok) SetLength(out.h, oldSize);
    ok = ok && WriteAll(out.h, bytes.data(), bytes.size()) && SetLength(out.h, newSize) &&
         ::FlushFileBuffers(out.h);
    ok = out.Close() && ok;
    if (!ok && created) ::DeleteFileW(file.c_str());
    return ok;
}

// The crash-safe way: a new file beside the old one, flushed, then moved over it.
bool ReplaceWithNewFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    std::filesystem::path temp;
    FileHandle out(INVALID_HANDLE_VALUE);
    for (int attempt = 0; attempt < 16 && !out.Ok(); ++attempt) {
        temp = folder / (L"." + file.filename().wstring() + L"." + TemporarySuffix());
        out.h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (!out.Ok() && ::GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    if (!out.Ok()) return false;
    bool ok = WriteAll(out.h, bytes.data(), bytes.size()) && ::FlushFileBuffers(out.h);
    ok = out.Close() && ok;
    if (!ok || !::MoveFileExW(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}

// True when the file may be opened for writing by us (its permissions allow it, nobody holds
// it locked against writers).
bool MayWrite(const std::filesystem::path& file) {
    FileHandle probe(::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe.Ok();
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFileCapped(const std::filesystem::path& path, std::size_t maxBytes) {
    FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Ok() || ::GetFileType(file.h) != FILE_TYPE_DISK) return std::nullopt;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.h, &size)) return std::nullopt;
    std::size_t want = size.QuadPart > 0 ? static_cast<std::size_t>(size.QuadPart) : 0;
    if (want > maxBytes) want = maxBytes;
    std::vector<uint8_t> bytes(want);
    std::size_t got = 0;
    while (got < want) {
        const std::size_t left = want - got;
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD n = 0;
        if (!::ReadFile(file.h, bytes.data() + got, chunk, &n, nullptr)) return std::nullopt;
        if (n == 0) break;  // the file shrank since its size was read: keep what was there
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

SaveOutcome SaveFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path(), ec);

    const std::filesystem::path file = FollowLinks(path);
    if (file.empty()) return SaveOutcome::Skipped;
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && ::GetLastError() != ERROR_FILE_NOT_FOUND) return SaveOutcome::Skipped;
    if (exists) {
        if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) return SaveOutcome::Skipped;
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return SaveOutcome::Skipped;  // read-only: keep it
    }
    // Replacing a hard-linked file would split it from its other names; replacing one we may
    // not write would overrule its permissions through the folder's.
    bool mustStayThisFile = false;
    if (exists) {
        FileHandle h(::CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        mustStayThisFile = !h.Ok() || !::GetFileInformationByHandle(h.h, &info) || info.nNumberOfLinks > 1 ||
                           !MayWrite(file);
    }
    if (!mustStayThisFile && ReplaceWithNewFile(file, bytes)) return SaveOutcome::Replaced;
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

int RemoveStaleTemporaryFiles(const std::filesystem::path& folder, const std::vector<std::string>& fileNames) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    int removed = 0;
    for (; !ec && it != end; it.increment(ec)) {
        const std::u8string wide = it->path().filename().u8string();  // never throws, unlike string()
        const std::string name(wide.begin(), wide.end());
        bool ours = false;
        for (const auto& fileName : fileNames) ours = ours || IsTemporaryNameOf(name, fileName);
        if (!ours) continue;
        std::error_code status;
        if (!std::filesystem::is_regular_file(it->symlink_status(status)) || status) continue;
        if (::DeleteFileW(it->path().c_str())) ++removed;
    }
    return removed;
}

}  // namespace nova
#endif  // _WIN32
