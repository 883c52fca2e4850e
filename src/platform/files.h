#pragma once
// Durable reads and writes of the game's small data files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nova {

// The whole file, or its first `maxBytes` bytes when it is longer; nullopt when it cannot be
// read. Never allocates more than the file holds (nor more than `maxBytes`).
std::optional<std::vector<uint8_t>> ReadFileCapped(const std::filesystem::path& path,
                                                   std::size_t maxBytes);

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
SaveOutcome SaveFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// True for the names SaveFile gives its temporary files for a file called `fileName`.
bool IsTemporaryNameOf(const std::string& candidate, const std::string& fileName);

// Removes temporary files a killed save left in `folder` for the files named; only regular
// files of our own naming pattern are touched. Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder,
                              const std::vector<std::string>& fileNames);

}  // namespace nova
