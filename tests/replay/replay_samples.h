#pragma once
// A small replay with every part of the format, and the ways a file of it can be damaged: the
// replay reader's tests and the ranking server's tests refuse the same cases.
#include <cstdint>
#include <functional>
#include <vector>

#include "replay/replay_format.h"

namespace nova::testing {

// A small replay with every kind of part: held buttons, rapid fire, a pause, all three events.
inline ReplayData Sample() {
    ReplayData r;
    r.GameVersion = "NOVA RAY 1.1";
    r.RecordedAt = 1766071079;
    r.Start.Seed = 0x0123456789ABCDEFull;
    r.Start.RandomState = 0xFEDCBA9876543210ull;
    r.Start.Difficulty = 2;
    r.Start.ChargeFrames = 24;
    r.Start.FrameWait = 30;
    r.Start.ShotCooldown = 3;
    r.Start.FrameTick = 201;
    r.Start.FunctionCommand = 4;
    r.Start.FirstKeyPrev = rbit::Left | rbit::Shot;
    for (int i = 0; i < StarCount; ++i)
        r.Start.Stars[static_cast<std::size_t>(i)] = {static_cast<int16_t>(i * 5), static_cast<int16_t>(499 - i), 3, 14};
    r.Runs = {{0, 200}, {rbit::Left, 7}};
    for (int i = 0; i < 40; ++i) {
        r.Runs.push_back({rbit::Shot | rbit::Right, 1});
        r.Runs.push_back({rbit::Right, 2});
    }
    r.Runs.push_back({rbit::Pause, 1});
    r.Runs.push_back({0, 300});
    r.Runs.push_back({rbit::All, 1});
    for (const auto& run : r.Runs) r.Frames += run.Frames;
    r.Events = {{0, ReplayEventKind::FunctionCommand, 0},
                {150, ReplayEventKind::ChargeFrames, 12},
                {150, ReplayEventKind::FunctionCommand, 2},
                {r.Frames, ReplayEventKind::Reset, 0}};
    r.End = ReplayEnd::Title;
    r.Score = 12340;
    r.Stage = 3;
    return r;
}

// Where the fields sit in the sample's bytes (see docs/replay-format.md).
constexpr std::size_t VersionAt = 8, GameVersionAt = 10, StartAt = GameVersionAt + 1 + 12 + 8;
constexpr std::size_t EndAt = StartAt + 8 + 8 + 12 + 1 + 1 + 81 * 8, FramesAt = EndAt + 5, PlanesAt = FramesAt + 4;

inline void Resign(std::vector<uint8_t>& b) {
    const uint32_t crc = ReplayChecksum(b.data(), b.size() - 4);
    for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

struct DamageCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* says;  // part of the message
};

// Every damaged form of the sample, each with a part of the reason the reader gives.
inline std::vector<DamageCase> DamageCases() {
    return {
        DamageCase{"Empty", [](auto& b) { b.clear(); }, "not a NOVA RAY replay"},
        DamageCase{"WrongMagic", [](auto& b) { b[0] = 'M'; }, "not a NOVA RAY replay"},
        DamageCase{"TextFile", [](auto& b) { b.assign({'h', 'e', 'l', 'l', 'o', '\n'}); }, "not a NOVA RAY replay"},
        DamageCase{"NewerVersion", [](auto& b) { b[VersionAt] = 2; }, "format version 2 is not supported"},
        DamageCase{"VersionZero", [](auto& b) { b[VersionAt] = 0; }, "format version 0 is not supported"},
        DamageCase{"CutInTheHeader", [](auto& b) { b.resize(40); }, "cut short"},
        DamageCase{"CutInTheStars", [](auto& b) { b.resize(StartAt + 100); }, "cut short"},
        DamageCase{"CutInTheInputs", [](auto& b) { b.resize(PlanesAt + 3); }, "cut short"},
        DamageCase{"LastByteMissing", [](auto& b) { b.pop_back(); }, "cut short"},
        DamageCase{"StrayBytes", [](auto& b) { b.push_back(0); }, "stray bytes"},
        DamageCase{"FlippedInputBit", [](auto& b) { b[PlanesAt + 2] ^= 0x04; }, ""},
        DamageCase{"FlippedChecksum", [](auto& b) { b.back() ^= 0x80; }, "checksum"},
        DamageCase{"DifficultyOutOfRange", [](auto& b) { b[StartAt + 16] = 7; Resign(b); }, "difficulty 7"},
        DamageCase{"FramesBeyondTheLimit", [](auto& b) { b[FramesAt + 3] = 0x40; Resign(b); }, "frame count"},
        DamageCase{"MoreFramesThanInputs", [](auto& b) { b[FramesAt] ^= 0x01; Resign(b); }, "frames"},
        DamageCase{"PartsBeyondTheFile", [](auto& b) { b[PlanesAt] = 0xFF; b[PlanesAt + 1] = 0x7F; Resign(b); },
                   "more than the"},
        DamageCase{"EventsBeyondTheFile",
                   [](auto& b) {
                       // the count sits before the sample's four events (18 bytes) and the checksum
                       const std::size_t at = b.size() - 4 - 18 - 4;
                       b[at + 3] = 0x10;
                       Resign(b);
                   },
                   "events"},
        DamageCase{"UnknownEventKind",
                   [](auto& b) {
                       b[b.size() - 4 - 3] = 9;  // the last event's kind
                       Resign(b);
                   },
                   "unknown event kind 9"},
        DamageCase{"Garbage",
                   [](auto& b) {
                       uint32_t x = 12345;
                       for (std::size_t i = GameVersionAt; i < b.size(); ++i) {
                           x = x * 1103515245u + 12345u;
                           b[i] = static_cast<uint8_t>(x >> 16);
                       }
                   },
                   ""}
    };
}

}  // namespace nova::testing
