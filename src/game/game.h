#pragma once
// The whole state of one running game program, in one object made by main and passed by
// reference. Field names are the game's own; integer widths follow the game's data model:
// 16-bit signed counters and flags, 64-bit float positions, 32-bit clock readings.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/shift_jis.h"
#include "game/random.h"
#include "platform/platform.h"
#include "render/image.h"

namespace nova {

struct SpriteSheets;
class ReplayHooks;

// --- named values ---------------------------------------------------------------------------
namespace mode {  // GameMode
constexpr int16_t Play = 0, Title = 1, Ending = 2, Option = 4, Pause = 5, Opening = 15;
}
namespace state {  // PlayerState
constexpr int16_t Alive = 0, Entering = 1, Destroyed = 2, GameOver = 3, Leaving = 10;
}
namespace btn {  // logical buttons, indices of KeyNow / KeyPrev
constexpr int Down = 2, Left = 4, Right = 6, Up = 8, Shot = 10, Pause = 11;
}
namespace cmd {  // FunctionCommand
constexpr int32_t None = 0, ReturnToTitle = 2, Quit = 3, ToggleCursor = 4, ToggleFullScreen = 5;
}
namespace tmr {  // indices of Timers
constexpr int OpeningPhase = 0, GlowFrame = 1, GlowTick = 2, LastBonus = 5, ChargeReady = 7,
              GameOverTimer = 9, InvincibleTimer = 10;
}
namespace wave {  // indices of WaveControl
constexpr int SpecialTimer = 0, SpecialInterval = 1, SpecialDue = 2, Type2Percent = 4;
}
namespace ep {  // indices of EnemySlot::Param
constexpr int FireReady = 0, FirePattern = 1, FireChance = 2, ReloadFrames = 3, ReloadCounter = 5,
              BossPhase = 6, LastBossPhase = 7, HitFlash = 8;
}
namespace opt {  // indices of Options
constexpr int Difficulty = 0, FrameWait = 1, ChargeType = 2, CursorShown = 3, Windowed = 4,
              WindowScale = 5, Volume = 6, ShotButton = 10, PauseButton = 11;
}
constexpr int16_t Bool16True = -1;  // global switches (Invincible, ScrollOn) are -1 true, 0 false

// A finished game asks the frame loop to take it to the ranking and back to the title.
enum class HandOver : int16_t {
    None,
    AfterGameOver,  // the ranking, a half-second wait, the title
    AfterEnding,    // the ranking, the title
};

// --- slot records ---------------------------------------------------------------------------
struct ShotSlot {
    double X = 0, Y = 0;
    int16_t Width = 0, Height = 0;
    double DX = 0, DY = 0;
    int16_t Sprite = 0, Active = 0, Kind = 0, Damage = 0;
    std::array<int16_t, 6> Work{};  // [1] hit mark (20), [5] ChargeCount at firing
    int16_t AnimFrame = 0;
};

struct EnemySlot {
    double X = 0, Y = 0, DX = 0, DY = 0;
    int16_t Width = 0, Height = 0, Sprite = 0, Active = 0, HP = 0, Points = 0, Type = 0, AnimFrame = 0;
    std::array<int16_t, 10> Param{};  // see ep::
};

struct EnemyShotSlot {
    double X = 0, Y = 0;
    int16_t Width = 0, Height = 0;
    double DX = 0, DY = 0;
    int16_t Sprite = 0, Active = 0, Kind = 0;
};

struct EffectSlot {
    double X = 0, Y = 0, DX = 0, DY = 0;
    int16_t Width = 0, Height = 0, Sprite = 0;
    std::array<int16_t, 10> Param{};  // [0] tick counter
    int16_t Kind = 0, Active = 0, Frame = 0;
};

struct StarPoint {
    int16_t X = 0, Y = 0, Speed = 0, ColourIndex = 0;  // Y is the star's lower row, 0..499
};

constexpr int PlayerShotCount = 51, EnemyCount = 21, EnemyShotCount = 31, EffectCount = 31;
constexpr int StarCount = 81, StarTableSize = 101, DisplayModeCount = 1001;
constexpr int16_t NotRanked = 9;

// What the command line asked of this run (shell/command_line.h); applied once at start-up.
struct RunRequest {
    int16_t Windowed = -1;     // 1 windowed, 0 full screen, for this run only; -1 as stored
    int16_t WindowScale = 0;   // 1..4, kept in Options[5] from now on; 0 as stored
    int16_t Volume = -1;       // 0..100, kept in Options[6] from now on (sound on); -1 as stored
};

struct Game {
    explicit Game(Platform& platform);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Platform& platform;

    // --- whole run: loop variables, set at start-up ---
    int16_t GameMode = 0;
    int16_t FrameTick = 0;      // 0..255, +1 per pass
    int16_t FrameWait = 0;      // ms, minimum pass length
    uint32_t FrameStart = 0;    // ms, clock at the top of the pass
    uint32_t FrameEnd = 0;      // ms, clock after the messages
    int32_t FrameElapsed = 0;   // ms, FrameEnd - FrameStart modulo 2^32
    Rng Random;                 // every draw of RandomInt
    std::unique_ptr<MessageSink> Messages;  // the window's handlers, bound to this game
    ReplayHooks* Replay = nullptr;  // records or plays back each game (replay/replay_hooks.h); may be null

    // --- whole run: input (KeyNow rebuilt by every PollInput; the rest set when the window loads) ---
    std::array<int16_t, 16> KeyNow{};
    std::array<int16_t, 16> KeyPrev{};
    std::array<int32_t, 11> KeyTable{};  // [0] Shot key, [3] Pause key, [10] FunctionCommand
    std::array<int32_t, 16> RawKeys{};
    int16_t StickX = 0, StickY = 0;
    int32_t JoyButtons = 0;
    int32_t JoyId = -1;
    int32_t JoyLeftLimit = 0, JoyRightLimit = 0, JoyUpLimit = 0, JoyDownLimit = 0;
    std::array<int32_t, 6> JoyButtonMask{};
    int JoyDevicesSeen = 0;     // joystick ids at the last look; the title looks again when it changes
    int32_t& FunctionCommand() { return KeyTable[10]; }
    bool MuteKeyHeld = false;  // the M key is down (its auto-repeat does not toggle again)
    bool PauseForAway = false;  // the window lost focus during play: Pause is pressed until it pauses

    // --- whole run: settings (defaults and option.dat at start-up; saved by QuitGame) ---
    std::array<int16_t, 16> Options{};
    int16_t ChargeType = 0;
    int16_t Difficulty = 0;     // 0 NORMAL, 1 HARD, 2 EXPERT
    int16_t ChargeFrames = 0;   // frames of holding for a charge shot (24 every run)
    RunRequest Request;         // from the command line, before start-up
    int16_t StoredWindowed = -1;  // Options[4] as stored, while the command line overrides it

    // --- whole run: ranking and text tables (factory values or score.dat at start-up) ---
    std::array<int16_t, 16> RankScore{};
    std::array<std::string, 16> RankName{};  // the name's bytes in Shift-JIS (code page 932), as stored
    std::array<ShownName, 16> RankNameShown{};  // RankName as UTF-8 for the screen, converted on change
    std::array<int16_t, 16> RankStage{};
    // Another copy of the game may save in the same data folder: what score.dat held when this
    // copy last read or wrote it (nullopt: missing), the ranking entries this run made that are
    // not in the file yet (their difficulty and place), and the settings as they were loaded.
    std::optional<std::vector<uint8_t>> ScoreFileSeen;
    struct PendingRankEntry {
        int16_t Difficulty, Place;
    };
    std::vector<PendingRankEntry> PendingRankEntries;
    std::array<int16_t, 16> OptionsAsLoaded{};
    std::string LastSaveProblem;  // the file and the reason of the last save that failed
    std::array<std::string, 7> NameGrid{};       // UTF-8, rows 0..4 of 13 characters
    std::array<std::string, 8> NameChars{};      // UTF-8, one character per slot 0..6
    std::array<std::string, 6> RankSuffixes{};
    std::array<std::string, 4> DifficultyNames{};
    int16_t MenuCursor = 0;     // title choice, option row, name-entry phase

    // --- whole run: window and display (load handler and SetDisplayMode) ---
    std::array<DisplayModeRecord, DisplayModeCount> DisplayModes{};
    bool WindowLoaded = false;  // the load handler has run
    uint64_t Seed = 0;          // the start-up seed of Random

    // --- whole run: pictures ---
    std::array<StarPoint, StarTableSize> Stars{};  // placed at start-up, moved by every drawn frame
    Image DISPLAY{SurfaceSize, SurfaceSize};       // composition surface, never shown
    Image MSCREEN{SurfaceSize, SurfaceSize};       // the screen
    std::shared_ptr<const SpriteSheets> Sheets;    // decoded once at start-up, never written

    // --- one game: set by the title's START, kept after the game until the next START ---
    double PlayerX = 0, PlayerY = 0, PlayerDX = 0;
    int16_t PlayerTilt = 0, PlayerState = 0, Invincible = 0;
    int16_t ShotInterval = 0, ShotLimit = 0, ShotsAlive = 0, ShotCooldown = 0, ChargeCount = 0;
    int16_t Score = 0, Lives = 0, ExtendLevel = 0, Stage = 0;
    int16_t ScrollOn = 0, SoundLock = 0;
    double BossAngle = 0, BossAngleStep = 0;
    std::array<double, 11> Timers{};  // see tmr::

    // --- one pass: set by the update that ends a game, cleared by the frame loop as it hands over ---
    HandOver HandOverDue = HandOver::None;

    // --- one stage: set by SetupStage ---
    int16_t StageFrame = 0;     // frames, -300..1700
    int16_t WaveSize = 0;       // enemy slots in use: 8, 9 or 10
    std::array<int16_t, 6> WaveControl{};  // see wave::

    // --- slot tables: spawned and freed during play, emptied by the return to the title ---
    std::array<ShotSlot, PlayerShotCount> PlayerShots{};
    std::array<EnemySlot, EnemyCount> Enemies{};
    std::array<EnemyShotSlot, EnemyShotCount> EnemyShots{};
    std::array<EffectSlot, EffectCount> Effects{};
};

}  // namespace nova
