/*
 * Turns a recorded game into a compact byte string and back. EncodeReplay writes the start state,
 * the outcome, one run-length plane for each button and the event list, then a checksum over all
 * of it. DecodeReplay reads the same fields in the same order, so a change to one side needs the
 * same change on the other. Reading goes through a Reader that keeps its first error and gives
 * zeros from then on, which lets DecodeReplay run on and hand over a replay only when no step has
 * failed.
 */
#include "replay/replay_format.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace nova {

namespace {

constexpr std::array<uint8_t, 8> Magic = {'N', 'O', 'V', 'A', 'R', 'P', 'L', 'Y'};
constexpr std::size_t MaxVersionText = 64;
constexpr std::size_t StarBytes = 8;
// The smallest event: one byte of poll step, one of kind, two of value.
constexpr std::size_t MinEventBytes = 4;
constexpr uint32_t MaxRepeatSpan = 16;  // lengths a repeat may copy

struct ButtonRow {
    int button;
    uint8_t bit;
};
// The order of the rows is the order of the planes in the file, so moving one would swap buttons
// in replays already stored.
constexpr std::array<ButtonRow, 6> ButtonRows = {{
    {btn::Down, rbit::Down}, {btn::Left, rbit::Left}, {btn::Right, rbit::Right},
    {btn::Up, rbit::Up}, {btn::Shot, rbit::Shot}, {btn::Pause, rbit::Pause}}};

// Appends to bytes, low byte first whatever the machine's own byte order: U32(0x01020304) gives 04
// 03 02 01.
class Writer {
public:
    std::vector<uint8_t> bytes;
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void U64(uint64_t v) {
        U32(static_cast<uint32_t>(v));
        U32(static_cast<uint32_t>(v >> 32));
    }
    void Var(uint32_t v) {  // LEB128: seven bits a byte, low bits first
        // 300 goes out as AC 02: its low seven bits with the top bit set to say that more follows,
        // then 300 >> 7 = 2.
        while (v >= 0x80) {
            U8(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<uint8_t>(v));
    }
};

// Every read checks that the bytes are there; the first failure is kept and later reads give 0.
class Reader {
public:
    Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::string error;
    bool Ok() const { return error.empty(); }
    std::size_t Left() const { return size_ - pos_; }
    std::size_t Pos() const { return pos_; }

    void Fail(const std::string& why) {
        if (error.empty()) error = why;
    }
    // The reads that touch data_ pass here first, so pos_ stays at or below size_ and Left()
    // cannot wrap.
    bool Need(std::size_t n) {
        if (!Ok()) return false;
        if (Left() < n) {
            Fail("the replay is cut short (it ends at byte " + std::to_string(size_) + ")");
            return false;
        }
        return true;
    }
    uint8_t U8() { return Need(1) ? data_[pos_++] : 0; }
    uint16_t U16() {
        if (!Need(2)) return 0;
        const auto v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32() {
        // The low half is read in a statement of its own because C++ does not fix which operand of
        // | runs first.
        const uint32_t lo = U16();
        return lo | (static_cast<uint32_t>(U16()) << 16);
    }
    uint64_t U64() {
        const uint64_t lo = U32();
        return lo | (static_cast<uint64_t>(U32()) << 32);
    }
    uint32_t Var() {
        uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const uint8_t b = U8();
            if (!Ok()) return 0;
            // The fifth byte has room for only the top four of the 32 bits. Anything above 0F
            // would lose bits or ask for a sixth byte, so it fails here.
            if (shift == 28 && b > 0x0F) {
                Fail("a number in the replay is too long");
                return 0;
            }
            v |= static_cast<uint32_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) return v;
        }
        return 0;
    }
    std::string Text(std::size_t n) {
        if (!Need(n)) return {};
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }
    // A value outside its range makes the replay unreadable: it was never written so.
    template <typename T>
    T Ranged(T v, long lo, long hi, const char* what) {
        // The value comes back even when it is refused, so a caller must look at Ok() before using
        // it as a size or an index.
        if (Ok() && (static_cast<long>(v) < lo || static_cast<long>(v) > hi))
            Fail(std::string(what) + " " + std::to_string(static_cast<long>(v)) + " is out of range");
        return v;
    }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

void WriteStart(Writer& w, const StartState& s) {
    w.U64(s.Seed);
    w.U64(s.RandomState);
    w.I16(s.Difficulty);
    w.I16(s.ChargeFrames);
    w.I16(s.FrameWait);
    w.I16(s.ShotCooldown);
    w.I16(s.FrameTick);
    w.I16(s.FunctionCommand);
    w.U8(s.FirstKeyPrev);
    w.U8(static_cast<uint8_t>(s.Stars.size()));
    for (const StarPoint& p : s.Stars) {
        w.I16(p.X);
        w.I16(p.Y);
        w.I16(p.Speed);
        w.I16(p.ColourIndex);
    }
}

void ReadStart(Reader& r, StartState& s) {
    s.Seed = r.U64();
    s.RandomState = r.U64();
    s.Difficulty = r.Ranged(r.I16(), 0, 2, "difficulty");
    s.ChargeFrames = r.Ranged(r.I16(), 10, 30, "charge amount");
    s.FrameWait = r.Ranged(r.I16(), 0, 100, "frame wait");
    s.ShotCooldown = r.Ranged(r.I16(), 0, INT16_MAX, "shot cooldown");
    s.FrameTick = r.Ranged(r.I16(), 0, 255, "frame tick");
    s.FunctionCommand = r.Ranged(r.I16(), 0, 5, "function command");
    s.FirstKeyPrev = r.Ranged(r.U8(), 0, rbit::All, "button bits");
    const uint8_t stars = r.U8();
    if (r.Ok() && stars != s.Stars.size()) r.Fail("the replay holds " + std::to_string(stars) + " stars, not 81");
    // One check for the whole block: after a wrong star count or an earlier failure it returns
    // before any star is filled in.
    if (!r.Need(s.Stars.size() * StarBytes)) return;
    for (StarPoint& p : s.Stars) {
        p.X = r.Ranged(r.I16(), -32, 512, "star position");
        p.Y = r.Ranged(r.I16(), -32, 512, "star position");
        p.Speed = r.Ranged(r.I16(), 0, 16, "star speed");
        p.ColourIndex = r.Ranged(r.I16(), 0, 15, "star colour");
    }
}

// One button as lengths of alternating runs, released first (so the first may be 0).
std::vector<uint32_t> PlaneLengths(const std::vector<ReplayRun>& runs, uint8_t bit) {
    std::vector<uint32_t> lengths;
    bool held = false;
    uint32_t current = 0;
    for (const ReplayRun& run : runs) {
        // A change of the button closes the run so far. A button held from the first frame pushes
        // a 0 at once, which keeps even positions released and odd ones held.
        if (((run.Buttons & bit) != 0) != held) {
            lengths.push_back(current);
            held = !held;
            current = 0;
        }
        current += run.Frames;
    }
    // Closes the last run. A button never pressed gives one length, the whole replay; a replay
    // without runs gives an empty list.
    if (current > 0 || !lengths.empty()) lengths.push_back(current);
    return lengths;
}

// Items: an even number 2L is one length L; an odd number 2N+1 followed by a byte P repeats the
// last P lengths N more times. Rapid fire (press one pass, release two) becomes a few bytes.
void WritePlane(Writer& w, const std::vector<uint32_t>& lengths) {
    // The items are collected apart because their count goes in front of them and is known only at
    // the end.
    Writer items;
    uint32_t count = 0;
    // At each position the repeat that covers the most lengths is taken. For 0, 1, 2, 1, 2, 1, 2
    // the first three go out plainly as 0, 2, 4. At i = 3 the span of 2 before it (1, 2) follows
    // twice more, so 2 * 2 + 1 = 5 and the span 2 are written and i jumps to 7. The plane is then
    // the count 4 and the bytes 0, 2, 4, 5, 2.
    for (std::size_t i = 0; i < lengths.size();) {
        uint32_t bestSpan = 0, bestTimes = 0;
        for (uint32_t span = 1; span <= MaxRepeatSpan && span <= i; ++span) {
            uint32_t times = 0;
            while (i + (times + 1) * span <= lengths.size() &&
                   std::equal(lengths.begin() + static_cast<std::ptrdiff_t>(i - span),
                              lengths.begin() + static_cast<std::ptrdiff_t>(i),
                              lengths.begin() + static_cast<std::ptrdiff_t>(i + times * span)))
                ++times;
            // On a tie the shorter span stays, since only a longer cover replaces it.
            if (times * span > bestTimes * bestSpan) {
                bestSpan = span;
                bestTimes = times;
            }
        }
        // A repeat takes at least two bytes itself, so it is used only where it replaces three
        // lengths or more.
        if (bestTimes * bestSpan >= 3) {
            items.Var(bestTimes * 2 + 1);
            items.U8(static_cast<uint8_t>(bestSpan));
            i += static_cast<std::size_t>(bestTimes) * bestSpan;
        } else {
            items.Var(lengths[i] * 2);
            ++i;
        }
        ++count;
    }
    w.Var(count);
    w.bytes.insert(w.bytes.end(), items.bytes.begin(), items.bytes.end());
}

void ReadPlane(Reader& r, uint8_t bit, std::vector<uint8_t>& frameBits) {
    const uint32_t count = r.Var();
    // An item takes at least one byte, so a count above the bytes left cannot be met.
    if (r.Ok() && count > r.Left()) {
        r.Fail("a button of the replay says it has " + std::to_string(count) + " parts, more than the " +
               std::to_string(r.Left()) + " bytes left");
        return;
    }
    const std::size_t frames = frameBits.size();
    std::vector<uint32_t> lengths;
    std::size_t frame = 0;
    auto add = [&](uint32_t length) {
        // The position decides the state: with an odd number of lengths already there, the next
        // one is held. Lengths copied by a repeat go through here too, so an odd span swaps
        // released and held on each pass.
        const bool held = lengths.size() % 2 == 1;
        lengths.push_back(length);
        // frame never passes frames, so the subtraction cannot wrap, and the check comes before
        // any write to frameBits.
        if (length > frames - frame) {
            r.Fail("a button of the replay holds more frames than the replay's count");
            return;
        }
        if (held)
            for (std::size_t f = frame; f < frame + length; ++f) frameBits[f] |= bit;
        frame += length;
    };
    for (uint32_t i = 0; i < count && r.Ok(); ++i) {
        const uint32_t item = r.Var();
        if (!r.Ok()) return;
        if (item % 2 == 0) {
            // Only the first length may be 0, for a button held from the first frame.
            if (item == 0 && !lengths.empty()) r.Fail("a button of the replay has an empty run");
            add(item / 2);
            continue;
        }
        const uint32_t times = item / 2;
        const uint8_t span = r.U8();
        if (r.Ok() && (times == 0 || span == 0 || span > MaxRepeatSpan || span > lengths.size()))
            r.Fail("a button of the replay repeats what is not there");
        uint64_t spanFrames = 0;
        // After a failure the start is lengths.size() itself, so the loop does nothing instead of
        // starting from a wrapped index.
        for (std::size_t k = lengths.size() - (r.Ok() ? span : 0); k < lengths.size(); ++k) spanFrames += lengths[k];
        // Checked before anything is copied, with a 64-bit product that does not wrap. A span of
        // no frames is refused because its copies would grow lengths without ever using up the
        // replay's frames.
        if (r.Ok() && (spanFrames == 0 || spanFrames * times > frames - frame))
            r.Fail("a button of the replay holds more frames than the replay's count");
        // The source stays at the span just before the repeat while lengths grows. With three
        // lengths and a span of 2, from is 1, and positions 1 and 2 are copied in turn. After a
        // failure from may have wrapped, but the loops below then do not run.
        const std::size_t from = lengths.size() - span;
        for (uint32_t t = 0; t < times && r.Ok(); ++t)
            for (uint32_t k = 0; k < span && r.Ok(); ++k) add(lengths[from + k]);
    }
    // A plane has to fill the replay exactly, its last released stretch included.
    if (r.Ok() && frame != frames)
        r.Fail("a button of the replay holds " + std::to_string(frame) + " frames, not " + std::to_string(frames));
}

long EventValueMax(ReplayEventKind kind) {
    switch (kind) {
        case ReplayEventKind::FunctionCommand: return 5;
        case ReplayEventKind::ChargeFrames: return 30;
        case ReplayEventKind::Reset: return 0;
    }
    // Below the minimum of 0, so no value passes for a kind without a case.
    return -1;
}
long EventValueMin(ReplayEventKind kind) { return kind == ReplayEventKind::ChargeFrames ? 10 : 0; }

}  // namespace

bool StartState::operator==(const StartState& o) const {
    for (std::size_t i = 0; i < Stars.size(); ++i) {
        const StarPoint &a = Stars[i], &b = o.Stars[i];
        if (a.X != b.X || a.Y != b.Y || a.Speed != b.Speed || a.ColourIndex != b.ColourIndex) return false;
    }
    return Seed == o.Seed && RandomState == o.RandomState && Difficulty == o.Difficulty &&
           ChargeFrames == o.ChargeFrames && FrameWait == o.FrameWait && ShotCooldown == o.ShotCooldown &&
           FrameTick == o.FrameTick && FunctionCommand == o.FunctionCommand && FirstKeyPrev == o.FirstKeyPrev;
}

// Any non-zero key counts as held. The number itself is lost: SetButtons gives back 1.
uint8_t ButtonBits(const std::array<int16_t, 16>& keys) {
    uint8_t bits = 0;
    for (const ButtonRow& row : ButtonRows)
        if (keys[static_cast<std::size_t>(row.button)] != 0) bits |= row.bit;
    return bits;
}

// Writes only the slots named in ButtonRows; the other entries of keys stay as they are.
void SetButtons(std::array<int16_t, 16>& keys, uint8_t bits) {
    for (const ButtonRow& row : ButtonRows) keys[static_cast<std::size_t>(row.button)] = (bits & row.bit) ? 1 : 0;
}

// The common reflected CRC-32, one bit at a time. 0u - (crc & 1u) is all ones when the low bit is
// set and 0 otherwise, so the polynomial goes in without a branch.
uint32_t ReplayChecksum(const uint8_t* data, std::size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

const char* ReplayEndName(ReplayEnd end) {
    switch (end) {
        case ReplayEnd::Ranking: return "handed over";
        case ReplayEnd::Title: return "returned to the title";
        case ReplayEnd::Quit: return "quit";
    }
    return "?";
}

// Values are written as they stand, without a range check; DecodeReplay refuses a replay whose
// fields lie outside its limits.
std::vector<uint8_t> EncodeReplay(const ReplayData& replay) {
    Writer w;
    for (uint8_t b : Magic) w.U8(b);
    w.U16(ReplayFormatVersion);
    // Cut to the length DecodeReplay accepts, which also fits the single length byte.
    const std::string version = replay.GameVersion.substr(0, MaxVersionText);
    w.U8(static_cast<uint8_t>(version.size()));
    for (char c : version) w.U8(static_cast<uint8_t>(c));
    w.U64(static_cast<uint64_t>(replay.RecordedAt));
    WriteStart(w, replay.Start);
    w.U8(static_cast<uint8_t>(replay.End));
    w.I16(replay.Score);
    w.I16(replay.Stage);
    w.U32(replay.Frames);
    for (const ButtonRow& row : ButtonRows) WritePlane(w, PlaneLengths(replay.Runs, row.bit));
    w.U32(static_cast<uint32_t>(replay.Events.size()));
    uint32_t lastPoll = 0;
    for (const ReplayEvent& e : replay.Events) {
        // Polls 10, 10 and 25 are stored as 10, 0 and 15. The events must already be sorted by
        // AfterPoll, or the unsigned step wraps to a huge number.
        w.Var(e.AfterPoll - lastPoll);  // events come in order, so only the step is stored
        lastPoll = e.AfterPoll;
        w.U8(static_cast<uint8_t>(e.Kind));
        w.I16(e.Value);
    }
    // The checksum is worked out before U32 appends it, so it covers every byte in front of it and
    // not itself.
    w.U32(ReplayChecksum(w.bytes.data(), w.bytes.size()));
    return w.bytes;
}

DecodedReplay DecodeReplay(const uint8_t* data, std::size_t size) {
    DecodedReplay out;
    if (size > MaxReplayBytes) {
        out.Error = "the file is too big to be a replay (" + std::to_string(size) + " bytes)";
        return out;
    }
    Reader r(data, size);
    // The size is tested first so that memcmp does not read past a short file.
    if (size < Magic.size() || std::memcmp(data, Magic.data(), Magic.size()) != 0) {
        out.Error = "not a NOVA RAY replay (no replay mark at its start)";
        return out;
    }
    r.Text(Magic.size());
    const uint16_t version = r.U16();
    // Tested before any other field, because the layout of the rest depends on it. A file of
    // another version is therefore reported as such and not as damaged.
    if (r.Ok() && version != ReplayFormatVersion) {
        out.Error = "replay format version " + std::to_string(version) + " is not supported (this game reads version " +
                    std::to_string(ReplayFormatVersion) + ")";
        return out;
    }
    ReplayData replay;
    const uint8_t versionLength = r.Ranged(r.U8(), 0, MaxVersionText, "version text length");
    replay.GameVersion = r.Text(versionLength);
    replay.RecordedAt = static_cast<int64_t>(r.U64());
    ReadStart(r, replay.Start);
    replay.End = static_cast<ReplayEnd>(r.Ranged(r.U8(), 0, 2, "end kind"));
    replay.Score = r.Ranged(r.I16(), 0, 30000, "final score");
    replay.Stage = r.Ranged(r.I16(), 1, 6, "final stage");
    replay.Frames = r.Ranged(r.U32(), 0, MaxReplayFrames, "frame count");

    // Six planes, one a button; a frame's buttons are the bits of the planes held at it.
    std::vector<uint8_t> frameBits;
    // Frames comes back from Ranged even when refused, so the memory is taken only after a look at
    // Ok().
    if (r.Ok()) frameBits.assign(replay.Frames, 0);
    for (const ButtonRow& row : ButtonRows) {
        if (!r.Ok()) break;
        ReadPlane(r, row.bit, frameBits);
    }
    if (r.Ok()) {
        // Equal neighbouring frames are joined, so two runs side by side always differ in Buttons
        // and their lengths add up to Frames.
        for (uint8_t bits : frameBits) {
            if (!replay.Runs.empty() && replay.Runs.back().Buttons == bits)
                ++replay.Runs.back().Frames;
            else
                replay.Runs.push_back({bits, 1});
        }
    }

    const uint32_t eventCount = r.U32();
    // This bounds the reserve below by what the file could really hold: 40 bytes left allow at
    // most 10 events.
    if (r.Ok() && eventCount > r.Left() / MinEventBytes)
        r.Fail("the replay says it holds " + std::to_string(eventCount) + " events, more than the " +
               std::to_string(r.Left()) + " bytes left");
    if (r.Ok()) replay.Events.reserve(eventCount);
    uint64_t poll = 0;
    for (uint32_t i = 0; i < eventCount && r.Ok(); ++i) {
        ReplayEvent e;
        poll += r.Var();
        // An event right after the last frame, with poll equal to Frames, is still accepted. The
        // 64-bit sum keeps a large step from wrapping back into range.
        if (r.Ok() && poll > replay.Frames) r.Fail("an event of the replay comes after its last frame");
        e.AfterPoll = static_cast<uint32_t>(poll);
        const uint8_t kind = r.U8();
        if (r.Ok() && (kind < 1 || kind > 3)) r.Fail("unknown event kind " + std::to_string(kind));
        e.Kind = static_cast<ReplayEventKind>(kind);
        e.Value = r.I16();
        if (r.Ok()) r.Ranged(e.Value, EventValueMin(e.Kind), EventValueMax(e.Kind), "event value");
        replay.Events.push_back(e);
    }
    // Taken before the checksum is read, so the same bytes are summed as in EncodeReplay.
    const std::size_t checked = r.Pos();
    const uint32_t checksum = r.U32();
    if (r.Ok() && checksum != ReplayChecksum(data, checked)) r.Fail("the replay is damaged (its checksum does not match)");
    if (r.Ok() && r.Left() != 0) r.Fail("the replay has " + std::to_string(r.Left()) + " stray bytes at its end");
    if (!r.Ok()) {
        out.Error = r.error;
        return out;
    }
    // Only a replay that passed every check gets here; on the error paths out.Replay stays empty
    // and Error says why.
    out.Replay = std::move(replay);
    return out;
}

}  // namespace nova
