// The data files' reads and saves on Windows, with the same promises as files.cpp makes on POSIX
// systems: a new file flushed and moved over the old one (MoveFileEx with write-through), a
// read-only file kept, a hard-linked file written in place with its room taken first.
#ifdef _WIN32
#include "platform/files.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <cwctype>
#include <functional>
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

// The last Windows error as words.
std::string LastError() { return std::system_category().message(static_cast<int>(::GetLastError())); }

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

std::optional<std::vector<uint8_t>> ReadFileCapped(const std::filesystem::path& path, std::size_t maxBytes,
                                                   std::string* whyNot) {
    auto fail = [whyNot](std::string reason) -> std::optional<std::vector<uint8_t>> {
        if (whyNot) *whyNot = std::move(reason);
        return std::nullopt;
    };
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return fail("it is a folder");
    FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Ok()) return fail(LastError());
    if (::GetFileType(file.h) != FILE_TYPE_DISK) return fail("it is not a regular file");
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.h, &size)) return fail(LastError());
    std::size_t want = size.QuadPart > 0 ? static_cast<std::size_t>(size.QuadPart) : 0;
    if (want > maxBytes) want = maxBytes;
    std::vector<uint8_t> bytes(want);
    std::size_t got = 0;
    while (got < want) {
        const std::size_t left = want - got;
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD n = 0;
        if (!::ReadFile(file.h, bytes.data() + got, chunk, &n, nullptr)) return fail(LastError());
        if (n == 0) break;  // the file shrank since its size was read: keep what was there
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

SaveOutcome SaveFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, const SaveOptions& options) {
    auto skipped = [&options](std::string reason) {
        if (options.WhyNot) *options.WhyNot = std::move(reason);
        return SaveOutcome::Skipped;
    };
    std::error_code ec;
    if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path(), ec);

    const std::filesystem::path file = FollowLinks(path);
    if (file.empty()) return skipped("a loop of symbolic links");
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && ::GetLastError() != ERROR_FILE_NOT_FOUND) return skipped(LastError());
    if (exists) {
        if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
            return skipped((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? "it is a folder" : "it is not a regular file");
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return skipped("the file is read-only, so it is kept as it is");
    }
    // A link is followed to a file of ours, or to where one is to be made, never elsewhere.
    if (file != path && exists && options.LinkTargetIsOurs) {
        const auto target = ReadFileCapped(file, options.LinkTargetMaxBytes + 1);
        if (!target || target->size() > options.LinkTargetMaxBytes || !options.LinkTargetIsOurs(*target))
            return skipped("it is a link to " + file.string() + ", which is not a file of the game; nothing was replaced");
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
    if (WriteInPlace(file, bytes)) return SaveOutcome::WrittenInPlace;
    return skipped(LastError());
}

int RemoveStaleTemporaryFiles(const std::filesystem::path& folder,
                              const std::function<bool(const std::string& fileName)>& isOurs) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    int removed = 0;
    for (; !ec && it != end; it.increment(ec)) {
        const std::u8string wide = it->path().filename().u8string();  // never throws, unlike string()
        const std::string target = TemporaryFileTarget(std::string(wide.begin(), wide.end()));
        if (target.empty() || !isOurs(target)) continue;
        std::error_code status;
        if (!std::filesystem::is_regular_file(it->symlink_status(status)) || status) continue;
        // A save in progress holds its temporary file open without sharing, so it cannot go.
        if (::DeleteFileW(it->path().c_str())) ++removed;
    }
    return removed;
}

FolderLock::FolderLock(const std::filesystem::path& folder, int waitMs) {
    // Windows locks files, not folders: the lock is a mutex named after the folder, so nothing
    // is added to the player's folder and a copy that ends without letting go frees it anyway.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path whole = std::filesystem::weakly_canonical(folder, ec);
    std::wstring key = (ec ? folder : whole).wstring();
    for (auto& c : key) c = (c == L'\\' || c == L'/' || c == L':') ? L'_' : static_cast<wchar_t>(::towlower(c));
    const std::wstring name = L"Local\\novaray-data-" + std::to_wstring(std::hash<std::wstring>{}(key));
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) return;
    handle_ = mutex;
    const DWORD got = ::WaitForSingleObject(mutex, static_cast<DWORD>(waitMs));
    held_ = got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;
}

FolderLock::~FolderLock() {
    if (handle_ == nullptr) return;
    if (held_) ::ReleaseMutex(static_cast<HANDLE>(handle_));
    ::CloseHandle(static_cast<HANDLE>(handle_));
}

std::filesystem::path MakeOwnTemporaryFolder(const std::string& prefix, std::string* whyNot) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        if (whyNot) *whyNot = ec.message();
        return {};
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::filesystem::path p = base / (std::filesystem::path(prefix).wstring() + TemporarySuffix());
        if (::CreateDirectoryW(p.c_str(), nullptr)) return p;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    if (whyNot) *whyNot = base.string() + ": " + LastError();
    return {};
}

}  // namespace nova
#endif  // _WIN32
