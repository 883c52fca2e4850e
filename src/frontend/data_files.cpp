// score.dat and option.dat: raw little-endian records, no header, read once and written whole.
//
// score.dat: 16 records of { int16 score, uint16 name length L, L name bytes (Shift-JIS),
// int16 stage }. option.dat: the 16 int16 entries of Options.
#include "frontend/data_files.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "frontend/frontend.h"
#include "frontend/startup_tables.h"
#include "game/game.h"
#include "platform/files.h"

namespace nova {

namespace {

// Reads fields from a byte buffer; every read says whether the field was there whole.
class ByteReader {
public:
    explicit ByteReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    bool Has(std::size_t n) const { return bytes_.size() - pos_ >= n; }
    std::size_t Left() const { return bytes_.size() - pos_; }
    uint16_t U16() {
        const uint16_t v = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    std::string Bytes(std::size_t n) {
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return s;
    }

private:
    const std::vector<uint8_t>& bytes_;
    std::size_t pos_ = 0;
};

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutI16(std::vector<uint8_t>& out, int16_t v) { PutU16(out, static_cast<uint16_t>(v)); }

}  // namespace

// A record that is not there whole, and every record after it, keep the values they had
// (the factory ranking at start-up).
void ReadScoreRecords(Game& g, const std::vector<uint8_t>& bytes) {
    ByteReader in(bytes);
    for (int i = 0; i < 16; ++i) {
        if (!in.Has(4)) return;
        const int16_t score = in.I16();
        const uint16_t length = in.U16();
        if (!in.Has(static_cast<std::size_t>(length) + 2)) return;
        std::string name = in.Bytes(length);
        g.RankScore[i] = score;
        g.RankName[i] = std::move(name);  // as stored: the bytes go back out unchanged
        g.RankStage[i] = in.I16();
    }
}

// An entry cut off keeps its value; one outside its range gets the default of that entry,
// since the game indexes menus and the ranking with them.
void DecodeOptionEntries(std::array<int16_t, 16>& options, const std::vector<uint8_t>& bytes) {
    ByteReader in(bytes);
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (!in.Has(2)) return;
        const int16_t v = in.I16();
        const OptionRule& rule = OptionRules[i];
        options[i] = (v >= rule.Min && v <= rule.Max) ? v : rule.Default;
    }
}

void ReadOptionEntries(Game& g, const std::vector<uint8_t>& bytes) { DecodeOptionEntries(g.Options, bytes); }

bool IsScoreFileLayout(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return true;  // nothing there to lose
    ByteReader in(bytes);
    for (int i = 0; i < 16; ++i) {
        if (!in.Has(4)) return false;
        in.I16();
        const uint16_t length = in.U16();
        if (!in.Has(static_cast<std::size_t>(length) + 2)) return false;
        in.Bytes(length);
        in.I16();
    }
    return in.Left() <= MaxScoreFileBytes - 16 * (6 + 0xFFFF);
}

bool IsOptionFileLayout(const std::vector<uint8_t>& bytes) {
    if (bytes.size() > MaxOptionFileBytes || bytes.size() % 2 != 0) return false;
    ByteReader in(bytes);
    for (std::size_t i = 0; in.Has(2); ++i) {
        const int16_t v = in.I16();
        if (v < OptionRules[i].Min || v > OptionRules[i].Max) return false;
    }
    return true;
}

std::vector<uint8_t> ScoreFileBytes(const Game& g) {
    std::vector<uint8_t> out;
    for (int i = 0; i < 16; ++i) {
        const std::string& name = g.RankName[i];
        const std::size_t length = name.size() < 0xFFFF ? name.size() : 0xFFFF;
        PutI16(out, g.RankScore[i]);
        PutU16(out, static_cast<uint16_t>(length));
        out.insert(out.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(length));
        PutI16(out, g.RankStage[i]);
    }
    return out;
}

std::vector<uint8_t> OptionFileBytes(const Game& g) {
    auto options = g.Options;
    // A presentation asked for on the command line is for that run only: while it still holds
    // at the quit, the file keeps the one it had. Switched with F2 or the menu, it is saved.
    if (g.Request.Windowed >= 0 && options[opt::Windowed] == g.Request.Windowed)
        options[opt::Windowed] = g.StoredWindowed;
    std::vector<uint8_t> out;
    for (int16_t v : options) PutI16(out, v);
    return out;
}

std::filesystem::path DataFilePath(Game& g, int16_t kind) {
    return g.platform.DataFolder() / (kind == datafile::Score ? "score.dat" : "option.dat");
}

void RemoveStaleSaveFiles(Game& g) {
    RemoveStaleTemporaryFiles(g.platform.DataFolder(), {"score.dat", "option.dat"});
}

bool DataFileExists(Game& g, int16_t kind) {
    std::error_code ec;
    return std::filesystem::is_regular_file(DataFilePath(g, kind), ec);
}

namespace {

constexpr int SaveLockWaitMs = 2000;  // another copy saving takes a few ms; a stuck one is not waited for

std::optional<std::vector<uint8_t>> ReadDataFile(Game& g, int16_t kind) {
    const std::size_t cap = kind == datafile::Score ? MaxScoreFileBytes : MaxOptionFileBytes;
    return ReadFileCapped(DataFilePath(g, kind), cap);
}

struct RankEntry {
    int16_t Score;
    std::string Name;
    int16_t Stage;
};

// The ranking as the file `bytes` holds it (over the factory ranking, as at start-up), with
// this run's entries not yet saved put in again by the ranking's own rule: a score strictly
// greater than a place's takes it, and the entries below move down one.
void RankingFromFileAndPending(Game& g, const std::optional<std::vector<uint8_t>>& bytes) {
    std::vector<std::pair<int16_t, RankEntry>> pending;
    for (const auto& p : g.PendingRankEntries) {
        const int slot = p.Difficulty * 5 + p.Place;
        pending.push_back({p.Difficulty, {g.RankScore[slot], g.RankName[slot], g.RankStage[slot]}});
    }
    for (int i = 0; i < 16; ++i) SetFactoryRankEntry(g, i);
    if (bytes) ReadScoreRecords(g, *bytes);
    std::vector<Game::PendingRankEntry> placed;
    for (auto& [difficulty, entry] : pending) {
        const int base = difficulty * 5;
        int16_t place = 0;
        while (place < 5 && !(entry.Score > g.RankScore[base + place])) ++place;
        if (place == 5) continue;  // the other copy's entries outrank it now
        for (int i = 4; i > place; --i) {
            g.RankScore[base + i] = g.RankScore[base + i - 1];
            g.RankName[base + i] = std::move(g.RankName[base + i - 1]);
            g.RankStage[base + i] = g.RankStage[base + i - 1];
        }
        g.RankScore[base + place] = entry.Score;
        g.RankName[base + place] = std::move(entry.Name);
        g.RankStage[base + place] = entry.Stage;
        for (auto& q : placed) {
            if (q.Difficulty == difficulty && q.Place >= place) ++q.Place;
        }
        std::erase_if(placed, [](const Game::PendingRankEntry& q) { return q.Place > 4; });
        placed.push_back({difficulty, place});
    }
    g.PendingRankEntries = std::move(placed);
}

bool Saved(Game& g, int16_t kind, const std::vector<uint8_t>& bytes) {
    const bool score = kind == datafile::Score;
    std::string whyNot;
    SaveOptions options;
    options.LinkTargetIsOurs = score ? IsScoreFileLayout : IsOptionFileLayout;
    options.LinkTargetMaxBytes = score ? MaxScoreFileBytes : MaxOptionFileBytes;
    options.WhyNot = &whyNot;
    if (SaveFile(DataFilePath(g, kind), bytes, options) != SaveOutcome::Skipped) return true;
    g.platform.Warn("could not save " + DataFilePath(g, kind).string() + ": " + whyNot);
    g.LastSaveProblem = DataFilePath(g, kind).string() + "\n" + whyNot;
    return false;
}

bool SaveScoreFile(Game& g) {
    FolderLock lock(g.platform.DataFolder(), SaveLockWaitMs);
    // Another copy of the game saved since this one last looked: its entries are kept, and
    // this run's new ones go in among them.
    const auto now = ReadDataFile(g, datafile::Score);
    if (now != g.ScoreFileSeen) RankingFromFileAndPending(g, now);
    const std::vector<uint8_t> bytes = ScoreFileBytes(g);
    if (!Saved(g, datafile::Score, bytes)) {
        g.ScoreFileSeen = now;
        return false;
    }
    g.ScoreFileSeen = bytes;
    g.PendingRankEntries.clear();
    return true;
}

bool SaveOptionFile(Game& g) {
    g.Options[opt::Difficulty] = g.Difficulty;
    g.Options[opt::FrameWait] = g.FrameWait;
    g.Options[opt::ChargeType] = g.ChargeType;
    std::array<int16_t, 16> mine = g.OptionsAsLoaded;
    DecodeOptionEntries(mine, OptionFileBytes(g));
    FolderLock lock(g.platform.DataFolder(), SaveLockWaitMs);
    // What this run changed is saved; what it left alone keeps the file's value, which another
    // copy of the game may have changed meanwhile.
    std::array<int16_t, 16> onDisk = g.OptionsAsLoaded;
    if (const auto now = ReadDataFile(g, datafile::Option)) DecodeOptionEntries(onDisk, *now);
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i < mine.size(); ++i) PutI16(bytes, mine[i] != g.OptionsAsLoaded[i] ? mine[i] : onDisk[i]);
    return Saved(g, datafile::Option, bytes);
}

}  // namespace

void LoadDataFile(Game& g, int16_t kind) {
    if (kind != datafile::Score && kind != datafile::Option) return;
    const auto bytes = ReadDataFile(g, kind);
    if (kind == datafile::Score) g.ScoreFileSeen = bytes;
    if (!bytes) return;  // unreadable: the built-in values stay
    if (kind == datafile::Score)
        ReadScoreRecords(g, *bytes);
    else
        ReadOptionEntries(g, *bytes);
}

bool SaveDataFile(Game& g, int16_t kind) {
    if (kind == datafile::Score) return SaveScoreFile(g);
    if (kind == datafile::Option) return SaveOptionFile(g);
    return false;
}

void NoteRankingEntry(Game& g, int16_t difficulty, int16_t place) {
    for (auto& p : g.PendingRankEntries) {
        if (p.Difficulty == difficulty && p.Place >= place) ++p.Place;
    }
    std::erase_if(g.PendingRankEntries, [](const Game::PendingRankEntry& p) { return p.Place > 4; });
    g.PendingRankEntries.push_back({difficulty, place});
}

void RereadRankingIfChanged(Game& g) {
    const auto now = ReadDataFile(g, datafile::Score);
    if (now == g.ScoreFileSeen) return;
    RankingFromFileAndPending(g, now);
    g.ScoreFileSeen = now;
}

}  // namespace nova
