// The names of the temporary files a save makes, on every system alike: ".<name>." followed by
// six letters or digits (as mkstemp makes them on POSIX systems).
#include "platform/files.h"

namespace nova {

namespace {
constexpr std::size_t TemporarySuffixLength = 6;
std::string TemporaryPrefix(const std::string& fileName) { return "." + fileName + "."; }
}  // namespace

bool IsTemporaryNameOf(const std::string& candidate, const std::string& fileName) {
    const std::string prefix = TemporaryPrefix(fileName);
    if (candidate.size() != prefix.size() + TemporarySuffixLength) return false;
    if (candidate.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < candidate.size(); ++i) {
        const char c = candidate[i];
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

std::string TemporaryFileTarget(const std::string& candidate) {
    // "." + name + "." + the suffix, the name itself not empty.
    if (candidate.size() < 3 + TemporarySuffixLength || candidate[0] != '.') return {};
    const std::size_t dot = candidate.size() - TemporarySuffixLength - 1;
    if (candidate[dot] != '.') return {};
    const std::string name = candidate.substr(1, dot - 1);
    return IsTemporaryNameOf(candidate, name) ? name : std::string();
}

int RemoveStaleTemporaryFiles(const std::filesystem::path& folder, const std::vector<std::string>& fileNames) {
    return RemoveStaleTemporaryFiles(folder, [&fileNames](const std::string& target) {
        for (const auto& fileName : fileNames)
            if (target == fileName) return true;
        return false;
    });
}

}  // namespace nova
