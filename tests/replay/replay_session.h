#pragma once
// A whole program run on the headless platform with the recorder attached, as main runs it:
// start-up, the opening skipped, START on the title, then a pilot's keys for every pass of the
// real frame loop until the game is handed over.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "game/game.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "replay/replay_commands.h"
#include "replay/replay_player.h"
#include "replay/replay_recorder.h"
#include "shell/shell.h"
#include "support/play_helpers.h"

namespace nova::testing {

// What a pilot may do before a pass of play: hold keys, post function keys or menu commands.
using Pilot = std::function<void(Game&, HeadlessPlatform&, int pass)>;

struct RecordedGame {
    ReplayData Replay;             // as read back from the file the recorder wrote
    std::filesystem::path File;    // inside the session's folder, gone with the session
    std::vector<uint8_t> Bytes;    // the file's bytes
    int16_t Score = 0, Stage = 0;  // what the game itself held at its hand-over
};

class ReplaySession {
public:
    HeadlessPlatform platform;
    std::unique_ptr<Game> game = std::make_unique<Game>(platform);
    Game& g = *game;
    std::filesystem::path folder = platform.ProgramFolder() / "d" / "replays";
    std::optional<ReplayRecorder> recorder;

    // `prepare` may set up the platform (a joystick, say) before the program starts.
    explicit ReplaySession(uint64_t seed, const std::function<void(HeadlessPlatform&)>& prepare = {}) {
        if (prepare) prepare(platform);
        platform.KeepLastFrame = false;
        g.Sheets = SharedSheets();
        recorder.emplace(g, folder);
        recorder->Now = [] { return int64_t{1766071079}; };  // 2025-12-18 15:17:59 UTC
        RunStartup(g, seed);
        g.RankScore.fill(30000);  // no finished game asks for a name, unless a test lowers them
        // A name asked for after the hand-over is entered at once: down, right and Shot in
        // turn until the cursor rests on the last cell of the grid, which finishes the name.
        platform.OnPump = [this] {
            const bool afterHandOver = recorder && !recorder->Recording() &&
                                       (g.GameMode == mode::Play || g.GameMode == mode::Ending);
            if (!afterHandOver) return;
            static constexpr int Keys[] = {vk::Down, 0, vk::Right, 0, vk::Z, 0};
            const int key = Keys[(platform.Now / 31) % 6];  // one step a pass (31 ms)
            platform.HeldKeys.clear();
            if (key != 0) platform.HeldKeys.insert(key);
        };
    }

    // Skips the opening, or comes back from the last game, and chooses START on the title.
    void StartFromTitle() {
        for (int pass = 0; pass < 2000 && g.GameMode != mode::Play; ++pass) {
            platform.HeldKeys.clear();
            if ((g.GameMode == mode::Opening || g.GameMode == mode::Title) && pass % 2 == 1) platform.HeldKeys = {vk::Z};
            RunPass(g);
        }
        ASSERT_EQ(g.GameMode, mode::Play);
        ASSERT_TRUE(recorder->Recording());
    }

    // Plays passes with `pilot` until the game is handed over (at most `maxPasses`), then reads
    // back the replay it left. A quit ends the run as it ends the program: the recorder goes.
    RecordedGame Play(const Pilot& pilot, int maxPasses = 40000) {
        RecordedGame out;
        bool quit = false;
        try {
            for (int pass = 0; pass < maxPasses && recorder->Recording(); ++pass) {
                pilot(g, platform, pass);
                RunPass(g);
            }
        } catch (const GameQuit&) {
            quit = true;
            out.Score = g.Score;
            out.Stage = g.Stage;
            recorder.reset();
        }
        if (!quit) {
            EXPECT_FALSE(recorder->Recording()) << "the game was not handed over in " << maxPasses << " passes";
            recorder->WaitForWrites();
            out.Score = recorder->Current().Score;
            out.Stage = recorder->Current().Stage;
        }
        out.File = NewestReplay();
        if (auto bytes = ReadFileCapped(out.File, MaxReplayBytes)) out.Bytes = *bytes;
        const DecodedReplay d = ReadReplayFile(out.File);
        EXPECT_TRUE(d.Replay.has_value()) << d.Error;
        if (d.Replay) out.Replay = *d.Replay;
        return out;
    }

    // The one replay that appeared since the last call.
    std::filesystem::path NewestReplay() {
        std::filesystem::path found;
        int fresh = 0;
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            if (seen_.insert(e.path()).second) {
                found = e.path();
                ++fresh;
            }
        }
        EXPECT_EQ(fresh, 1) << "replays written by one game";
        return found;
    }

private:
    std::set<std::filesystem::path> seen_;
};

// Plays `replay` back on a fresh headless platform, as `novaray --verify` does.
inline ReplayOutcome VerifyHeadless(const ReplayData& replay) {
    HeadlessPlatform platform;
    platform.KeepLastFrame = false;
    return PlayReplay(platform, replay, SharedSheets());
}

}  // namespace nova::testing
