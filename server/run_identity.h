#pragma once
// How runs are named and shown: the replay's hash, the levels, the stage reached.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nova::ranking {

constexpr int LevelCount = 3;

// SHA-256 of the bytes, 64 lower-case hex digits.
std::string ReplayHash(const std::vector<uint8_t>& bytes);
bool IsReplayHash(std::string_view text);

const char* LevelName(int level);  // "NORMAL", "HARD", "EXPERT"
// "normal", "HARD", "1": the level; nullopt for anything else.
std::optional<int> ParseLevel(std::string_view text);
std::string StageText(int stage);  // "ALL" for the completed game, else the number
std::string IsoDate(int64_t secondsSinceEpoch);  // "2026-12-19T01:02:03Z"

}  // namespace nova::ranking
