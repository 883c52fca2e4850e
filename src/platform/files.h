#pragma once
// Durable reads and writes of the game's small data files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace nova {

// The whole file, or its first `maxBytes` bytes when it is longer; nullopt when it cannot be
// read. Never allocates more than the file holds (nor more than `maxBytes`).
std::optional<std::vector<uint8_t>> ReadFileCapped(const std::filesystem::path& path,
                                                   std::size_t maxBytes);

// Replaces `path` with `bytes` so that a crash, a full disk or any other failure leaves either
// the old file or the new one, never a mixture: the bytes go to a temporary file in the same
// folder, are flushed to the disk and then renamed over the old file. The folder is created
// when missing. Returns false (and leaves the old file as it was) on any failure.
bool WriteFileDurably(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace nova
