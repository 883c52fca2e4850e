// score.dat and option.dat: raw little-endian records, no header, read once and written whole.
//
// score.dat: 16 records of { int16 score, uint16 name length L, L name bytes (Shift-JIS),
// int16 stage }. option.dat: the 16 int16 entries of Options.
#include "frontend/data_files.h"

#include <cstddef>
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
void ReadOptionEntries(Game& g, const std::vector<uint8_t>& bytes) {
    ByteReader in(bytes);
    for (std::size_t i = 0; i < g.Options.size(); ++i) {
        if (!in.Has(2)) return;
        const int16_t v = in.I16();
        const OptionRule& rule = OptionRules[i];
        g.Options[i] = (v >= rule.Min && v <= rule.Max) ? v : rule.Default;
    }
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

void LoadDataFile(Game& g, int16_t kind) {
    if (kind != datafile::Score && kind != datafile::Option) return;
    const std::size_t cap = kind == datafile::Score ? MaxScoreFileBytes : MaxOptionFileBytes;
    const auto bytes = ReadFileCapped(DataFilePath(g, kind), cap);
    if (!bytes) return;  // unreadable: the built-in values stay
    if (kind == datafile::Score)
        ReadScoreRecords(g, *bytes);
    else
        ReadOptionEntries(g, *bytes);
}

void SaveDataFile(Game& g, int16_t kind) {
    if (kind == datafile::Score) {
        SaveFile(DataFilePath(g, kind), ScoreFileBytes(g));
    } else if (kind == datafile::Option) {
        g.Options[opt::Difficulty] = g.Difficulty;
        g.Options[opt::FrameWait] = g.FrameWait;
        g.Options[opt::ChargeType] = g.ChargeType;
        SaveFile(DataFilePath(g, kind), OptionFileBytes(g));
    }
    // A failed save changes nothing on disk and is not reported.
}

}  // namespace nova
