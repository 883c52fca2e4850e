#pragma once
// Durable reads and writes of the game's small data files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nova {

// The whole file, or its first `maxBytes` bytes when it is longer; nullopt when it cannot be
// read or is not a regular file (a FIFO, a socket or a device is refused at once, never waited
// on). Never allocates more than the file holds (nor more than `maxBytes`). `whyNot`, when
// given, receives the reason of a failure.
std::optional<std::vector<uint8_t>> ReadFileCapped(const std::filesystem::path& path,
                                                   std::size_t maxBytes, std::string* whyNot = nullptr);

enum class SaveOutcome {
    Replaced,        // the crash-safe way: a new file renamed over the old one
    WrittenInPlace,  // the old file itself was overwritten and cut to the new length
    Skipped,         // nothing could be written; the old file is as it was
};

// Saves `bytes` as the file at `path`, respecting what the file is:
// - normally the bytes go to a temporary file beside it, are flushed to the disk and renamed
//   over the old file, so a crash or a kill leaves the old file or the new one, never a mix;
//   the new file keeps the old one's owner and mode;
// - a symbolic link is followed: its target is the file saved (the temporary file beside it);
// - a file with more than one hard link, a file we may not replace, or a folder where no
//   temporary file can be made is written in place (from the start, cut to the new length,
//   flushed), with its room reserved first so that a full disk leaves the old file whole;
// - a read-only file (no write permission bit at all) is the player saying "keep this": it is
//   never written, even by a user who could;
// - anything else that fails leaves the old file as it was.
// The data folder is created when missing.
// - a symbolic link whose target exists is followed only when `LinkTargetIsOurs` (when given)
//   accepts the target's bytes: a link to some other file of the player's is never replaced.
struct SaveOptions {
    std::function<bool(const std::vector<uint8_t>&)> LinkTargetIsOurs;
    std::size_t LinkTargetMaxBytes = 1 << 20;  // a longer target is not ours
    std::string* WhyNot = nullptr;             // receives the reason when the outcome is Skipped
};
SaveOutcome SaveFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                     const SaveOptions& options = {});

// True for the names SaveFile gives its temporary files for a file called `fileName`.
bool IsTemporaryNameOf(const std::string& candidate, const std::string& fileName);

// Removes temporary files a killed save left in `folder` for the files named; only regular
// files of our own naming pattern are touched, and only those no live save holds (a save keeps
// its temporary file locked while it writes, so a second copy of the game starting meanwhile
// leaves it alone). Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder,
                              const std::vector<std::string>& fileNames);
// The same for every file name `isOurs` accepts (the replays, whose names vary).
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder,
                              const std::function<bool(const std::string& fileName)>& isOurs);
// The name a temporary file of SaveFile stands for: ".score.dat.a1B2c3" gives "score.dat";
// empty when `candidate` is not such a name.
std::string TemporaryFileTarget(const std::string& candidate);

// An exclusive advisory lock on a folder (the folder itself is locked, so no lock file is
// left among the player's files), so that two copies of the game sharing a data folder take
// turns at read-change-write. Waits at most `waitMs` for the other copy; when the lock cannot
// be had (the wait ran out, no such folder) `Held()` is false and the caller goes on without
// it. Released when the object goes.
class FolderLock {
public:
    FolderLock(const std::filesystem::path& folder, int waitMs);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const { return held_; }

private:
    int fd_ = -1;
    void* handle_ = nullptr;  // Windows: the lock file's handle
    bool held_ = false;
};

// Makes a new, empty folder of our own under the system's temporary folder ($TMPDIR, else
// /tmp), named after `prefix`; empty when none can be made, with the reason in `whyNot`.
std::filesystem::path MakeOwnTemporaryFolder(const std::string& prefix, std::string* whyNot = nullptr);

}  // namespace nova
