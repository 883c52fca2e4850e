#pragma once
// The names a ranking accepts: the characters of the name entry's grid, at most seven of them,
// as the game itself would have entered them. The world ranking checks names with these rules,
// and the game checks a name with them before it sends one.
#include <string>
#include <string_view>

namespace nova {

constexpr int MaxRankingNameChars = 7;

// Empty when `utf8` is a name the ranking takes; otherwise why not, in a few words.
std::string RankingNameProblem(std::string_view utf8);

// A name typed in plain ASCII turned into the grid's full-width characters: letters (made
// upper case), digits and the grid's punctuation move to their full-width forms, a space becomes
// the ideographic space. Everything else, full-width text included, is kept as it is.
std::string FullWidthName(std::string_view text);

}  // namespace nova
