#pragma once
// The built-in values: factory ranking and default settings, with the range each setting
// must lie in to be taken from option.dat.
#include <array>
#include <cstdint>

namespace nova {
struct Game;

struct FactoryRankEntry {
    int16_t Score;
    int16_t Stage;
    const char* Name;  // plain ASCII, the same bytes in Shift-JIS
};
extern const std::array<FactoryRankEntry, 16> FactoryRanking;

// The name entry's grid, UTF-8, 13 characters a row; the last three of row 4 are commands.
extern const std::array<const char*, 5> NameGridRows;

// Entries without a range of their own accept every stored value.
struct OptionRule {
    int16_t Default, Min, Max;
};
extern const std::array<OptionRule, 16> OptionRules;

void SetFactoryRankEntry(Game& g, int entry);
void SetDefaultOptions(Game& g);
}  // namespace nova
