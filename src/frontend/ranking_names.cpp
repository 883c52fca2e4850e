/*
 * Judges whether a UTF-8 name could have been entered on the name grid, and turns typed ASCII into
 * the full-width forms that grid uses. The check decodes one code point at a time and looks it up
 * in a sorted list built from NameGridRows on first use, so changing the grid changes the rule.
 * The conversion judges nothing: its result still has to pass the check.
 */
#include "frontend/ranking_names.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "frontend/startup_tables.h"

namespace nova {

namespace {

// One code point read from `text` at `at`, which moves past it; nullopt for bytes that are not
// well-formed UTF-8 (overlong forms and surrogates included).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // `at` is still on the lead byte, so the rest must exceed `extra`: a three-byte character with
    // 2 bytes left gives 2 <= 2 and is refused before the loop reads past the end.
    if (text.size() - at <= static_cast<std::size_t>(extra)) return std::nullopt;
    for (int i = 1; i <= extra; ++i) {
        const uint8_t b = byte(at + static_cast<std::size_t>(i));
        if ((b & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Indexed by `extra`: C0 80 decodes to 0, below 0x80, so it is refused as overlong.
    static constexpr char32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < Smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    // Only success moves `at`, so a caller must stop on nullopt or it meets the same byte again.
    at += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Every character a name may hold: the grid's cells, less the three that are commands.
const std::vector<char32_t>& NameCharacters() {
    static const std::vector<char32_t> chars = [] {
        std::vector<char32_t> all;
        for (const char* row : NameGridRows) {
            const std::string_view text(row);
            for (std::size_t at = 0; at < text.size();) all.push_back(NextCodePoint(text, at).value_or(0));
        }
        constexpr std::size_t Commands = 3;  // "←", "→", "終" close the last row
        // Cut before sorting, while the commands are still last.
        all.resize(all.size() - Commands);
        std::sort(all.begin(), all.end());
        // The grid has several blank cells.
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return chars;
}

// The grid's full-width forms and the ideographic space all lie in U+0800..U+FFFF: three bytes.
void AppendFullWidth(std::string& out, char32_t cp) {
    // U+FF21 becomes EF BC A1.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

}  // namespace

std::string RankingNameProblem(std::string_view utf8) {
    if (utf8.empty()) return "the name is empty";
    int count = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::optional<char32_t> cp = NextCodePoint(utf8, at);
        if (!cp) return "the name is not UTF-8 text";
        // Counts code points, not bytes; tested before the lookup, so an eighth character is
        // reported as length even when it is off the grid.
        if (++count > MaxRankingNameChars) return "the name is longer than seven characters";
        const auto& allowed = NameCharacters();
        if (!std::binary_search(allowed.begin(), allowed.end(), *cp)) {
            if (*cp < 0x80 && *cp > 0x20) {
                return "the name holds '" + std::string(1, static_cast<char>(*cp)) +
                       "', which is not on the name grid (its letters are full-width)";
            }
            return "the name holds a character that is not on the name grid";
        }
    }
    return {};
}

std::string FullWidthName(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == ' ') {
            // Bytes of multi-byte characters fail this test whether char is signed or not, and
            // pass through unchanged.
            AppendFullWidth(out, 0x3000);
        } else if (c > ' ' && c < 0x7F) {
            const char up = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
            // 'a' becomes 'A', 0x41 + 0xFEE0 = 0xFF21.
            AppendFullWidth(out, static_cast<char32_t>(up) + 0xFEE0);  // the full-width block mirrors ASCII
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace nova
