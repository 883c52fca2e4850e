#pragma once
// Where the ranking and the settings live: the platform's data folder (`d` beside a portable game,
// the player's own folder for an installed one).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace nova {
struct Game;

namespace datafile {
constexpr int16_t Score = 0, Option = 1;  // DataFileKind
}

// The largest files the layouts allow: sixteen records with names of 65535 bytes (plus 16
// bytes of slack), and sixteen settings. Anything past them is never read, so a damaged file
// can neither make us allocate what it claims nor push a valid record out of reach.
constexpr std::size_t MaxScoreFileBytes = 16 * (6 + 0xFFFF) + 16;
constexpr std::size_t MaxOptionFileBytes = 16 * 2;

// The two layouts, without the files: readers fill what was there whole, writers give the bytes
// a save would write (option.dat as Options stands, without the live settings stored first).
void ReadScoreRecords(Game& g, const std::vector<uint8_t>& bytes);
void ReadOptionEntries(Game& g, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ScoreFileBytes(const Game& g);
std::vector<uint8_t> OptionFileBytes(const Game& g);

// Removes what a save cut off by a kill left behind in the data folder (only our own temporary
// names). Called once at start-up.
void RemoveStaleSaveFiles(Game& g);

std::filesystem::path DataFilePath(Game& g, int16_t kind);
// Only a normal file counts; anything else is treated as missing and the defaults stay.
bool DataFileExists(Game& g, int16_t kind);
}  // namespace nova
