#pragma once
// Where the ranking and the settings live: the platform's data folder (`d` beside a portable game,
// the player's own folder for an installed one).
#include <array>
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
void DecodeOptionEntries(std::array<int16_t, 16>& options, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ScoreFileBytes(const Game& g);
std::vector<uint8_t> OptionFileBytes(const Game& g);

// Whether bytes read as a file of each layout (what a link may point at to be saved through).
bool IsScoreFileLayout(const std::vector<uint8_t>& bytes);
bool IsOptionFileLayout(const std::vector<uint8_t>& bytes);

// A ranking entry this run has made at `place`: kept until score.dat holds it, so that a save
// after another copy of the game saved puts it in among that copy's entries.
void NoteRankingEntry(Game& g, int16_t difficulty, int16_t place);
// Reads score.dat again when another copy of the game changed it since this one last looked.
void RereadRankingIfChanged(Game& g);

// Removes what a save cut off by a kill left behind in the data folder (only our own temporary
// names). Called once at start-up.
void RemoveStaleSaveFiles(Game& g);

std::filesystem::path DataFilePath(Game& g, int16_t kind);
// Only a normal file counts; anything else is treated as missing and the defaults stay.
bool DataFileExists(Game& g, int16_t kind);
}  // namespace nova
