#pragma once
// Where the ranking and the settings live: the platform's data folder (`d` beside a portable game,
// the player's own folder for an installed one).
#include <cstdint>
#include <filesystem>

namespace nova {
struct Game;

namespace datafile {
constexpr int16_t Score = 0, Option = 1;  // DataFileKind
}

std::filesystem::path DataFilePath(Game& g, int16_t kind);
// Only a normal file counts; anything else is treated as missing and the defaults stay.
bool DataFileExists(Game& g, int16_t kind);
}  // namespace nova
