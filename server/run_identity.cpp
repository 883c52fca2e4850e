/*
 * Turns replay bytes, levels, stages and times into the text the ranking shows, and checks or
 * reads such text coming in. The functions keep no state between calls.
 */
#include "run_identity.h"

#include <openssl/evp.h>

#include <ctime>

namespace nova::ranking {

std::string ReplayHash(const std::vector<uint8_t>& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        // High half first: the byte 0xaf gives "af", so SHA-256's 32 bytes make 64 digits.
        out += Hex[digest[i] >> 4];
        out += Hex[digest[i] & 15];
    }
    return out;
}

bool IsReplayHash(std::string_view text) {
    if (text.size() != 64) return false;
    for (const char c : text) {
        // Upper-case digits fail, as ReplayHash writes none.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

const char* LevelName(int level) {
    static constexpr const char* Names[LevelCount] = {"NORMAL", "HARD", "EXPERT"};
    return level >= 0 && level < LevelCount ? Names[level] : "?";
}

std::optional<int> ParseLevel(std::string_view text) {
    for (int level = 0; level < LevelCount; ++level) {
        const std::string_view name = LevelName(level);
        bool same = text.size() == name.size();
        // Clearing bit 0x20 turns a lower-case letter into its capital: 'n' 0x6e becomes 'N' 0x4e.
        // Equal lengths keep name[i] in range.
        for (std::size_t i = 0; same && i < text.size(); ++i) same = (text[i] & ~0x20) == name[i];
        if (same || text == std::to_string(level)) return level;
    }
    return std::nullopt;
}

std::string StageText(int stage) { return stage >= 6 ? "ALL" : std::to_string(stage); }

std::string IsoDate(int64_t secondsSinceEpoch) {
    const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm tm{};
    // Fills the caller's own struct, so threads do not share a buffer.
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

}  // namespace nova::ranking
