#pragma once
// A replay file: how one game started, the buttons of every pass as runs, the few events that
// changed play between passes, and how the game ended. The byte layout is in
// docs/replay-format.md; EncodeReplay and DecodeReplay are its only writer and reader.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/game.h"

namespace nova {

constexpr uint16_t ReplayFormatVersion = 1;
constexpr uint32_t MaxReplayFrames = 1u << 20;  // passes: about nine hours at 31 ms a pass
constexpr std::size_t MaxReplayBytes = 8u << 20;  // far above what MaxReplayFrames can need
constexpr const char* ReplayExtension = ".nrr";

// The logical buttons of one pass, one bit each.
namespace rbit {
constexpr uint8_t Down = 1, Left = 2, Right = 4, Up = 8, Shot = 16, Pause = 32, All = 63;
}
uint8_t ButtonBits(const std::array<int16_t, 16>& keys);
void SetButtons(std::array<int16_t, 16>& keys, uint8_t bits);  // only the six buttons change

struct ReplayRun {
    uint8_t Buttons = 0;
    uint32_t Frames = 0;  // passes in a row with these buttons, at least 1
    bool operator==(const ReplayRun&) const = default;
};

enum class ReplayEventKind : uint8_t {
    FunctionCommand = 1,  // a function key changed the pending command to Value
    ChargeFrames = 2,     // the menu's charge amount set ChargeFrames to Value
    Reset = 3,            // the menu's reset (Value 0)
};

struct ReplayEvent {
    uint32_t AfterPoll = 0;  // how many passes had polled their buttons when it happened
    ReplayEventKind Kind = ReplayEventKind::FunctionCommand;
    int16_t Value = 0;
    bool operator==(const ReplayEvent&) const = default;
};

enum class ReplayEnd : uint8_t {
    Ranking = 0,  // game over or the ending closed
    Title = 1,    // F1 or the menu's reset
    Quit = 2,     // the program was left in the middle of the game
};

struct StartState {
    uint64_t Seed = 0;         // the program's start-up seed
    uint64_t RandomState = 0;  // the random source at START
    int16_t Difficulty = 0, ChargeFrames = 24, FrameWait = 30;
    int16_t ShotCooldown = 0;  // frames; START leaves it as the last game left it
    int16_t FrameTick = 0;
    int16_t FunctionCommand = 0;  // pending while START ran
    uint8_t FirstKeyPrev = 0;     // the buttons as last acted on, at the first pass of play
    std::array<StarPoint, StarCount> Stars{};
    bool operator==(const StartState& other) const;
};

struct ReplayData {
    std::string GameVersion;
    int64_t RecordedAt = 0;  // seconds since 1970-01-01 UTC
    StartState Start;
    ReplayEnd End = ReplayEnd::Ranking;
    int16_t Score = 0, Stage = 1;
    uint32_t Frames = 0;  // passes from START to the end, each one poll of the buttons
    std::vector<ReplayRun> Runs;
    std::vector<ReplayEvent> Events;
    bool operator==(const ReplayData&) const = default;
};

std::vector<uint8_t> EncodeReplay(const ReplayData& replay);

struct DecodedReplay {
    std::optional<ReplayData> Replay;
    std::string Error;  // why it cannot be read, when Replay is empty
};
// Never reads past `size`, never allocates more than the bytes can hold, never loops longer
// than the bytes are long.
DecodedReplay DecodeReplay(const uint8_t* data, std::size_t size);

uint32_t ReplayChecksum(const uint8_t* data, std::size_t size);  // CRC-32 (IEEE)

const char* ReplayEndName(ReplayEnd end);

}  // namespace nova
