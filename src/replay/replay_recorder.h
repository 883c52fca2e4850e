#pragma once
// Records every game from its START to its hand-over and writes it to the replay folder. It only
// watches: it never changes what the game does, how long a pass takes, or the data files.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "replay/replay_format.h"
#include "replay/replay_hooks.h"

namespace nova {

constexpr int KeptReplays = 50;  // the oldest beyond these are removed after each new one
constexpr const char* ReplayGameVersion = "NOVA RAY 1.1";

// Where the replays go: replays/ in the folder that holds the ranking.
std::filesystem::path ReplayFolder(Platform& platform);

// "20261218-153759-hard-s3-01234.nrr": sorts by date; says difficulty, stage reached and score.
std::string ReplayFileName(const ReplayData& replay);
// True for the names ReplayFileName gives (with a "-2", "-3", ... of a second one in the same
// second): the only files of the replay folder the game ever removes.
bool IsGameReplayName(const std::string& fileName);
// Removes the temporary files that replays cut off by a kill left in `folder`.
int RemoveStaleReplayTemporaries(const std::filesystem::path& folder);

class ReplayRecorder : public ReplayHooks {
public:
    // Attaches itself to `g`; `folder` receives the replays (made when missing).
    ReplayRecorder(Game& g, std::filesystem::path folder);
    // A game still running when the program ends (Esc, the menu's QUIT, closing the window) is
    // written as quit.
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Seconds since 1970 UTC for the file's date; the system clock unless a test sets it.
    std::function<int64_t()> Now;

    bool Recording() const { return recording_; }
    // Writing happens on a thread of its own, so no pass waits for the disk; this waits for it.
    void WaitForWrites();
    // The file written last (after WaitForWrites), empty when none was or it failed.
    std::filesystem::path LastWritten() const { return lastWritten_; }
    const ReplayData& Current() const { return replay_; }

    void OnStart(Game& g) override;
    void OnPoll(Game& g) override;
    void OnFunctionKey(Game& g, int32_t before) override;
    void OnMenuChosen(Game& g, MenuItem item) override;
    void OnMenuCarriedOut(Game& g, MenuItem item) override;
    void OnHandOver(Game& g, ReplayHandOver how) override;

private:
    void Finish(Game& g, ReplayEnd end);
    void AddEvent(ReplayEventKind kind, int16_t value);

    Game& game_;
    std::filesystem::path folder_;
    bool recording_ = false;
    ReplayData replay_;
    std::thread writer_;
    std::filesystem::path lastWritten_;
};

// Writes `bytes` durably as `folder`/`name` (a fresh name when that one is taken), then keeps
// only the newest `keep` replays there. Returns the file written, empty on failure.
std::filesystem::path StoreReplay(const std::filesystem::path& folder, const std::string& name,
                                  const std::vector<uint8_t>& bytes, int keep);

}  // namespace nova
