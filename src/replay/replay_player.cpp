#include "replay/replay_player.h"

#include <algorithm>

#include "game/game.h"
#include "render/sheets.h"
#include "shell/shell.h"

namespace nova {

namespace {

// Thrown where the recorded game ends (its hand-over, or the last recorded pass used up).
struct ReplayEnded {
    ReplayEnd End;
};
// Thrown when the viewer ends the playback.
struct ReplayStopped {};

class ReplayPlayback : public Platform, public ReplayHooks {
public:
    ReplayPlayback(Platform& real, const ReplayData& replay) : real_(real), replay_(replay), viewer_(*this) {}

    void Attach(Game& g) {
        game_ = &g;
        g.Replay = this;
    }
    uint32_t Polls() const { return polls_; }

    // --- clock and messages: the viewer's window, then what the recording says came next ---
    uint32_t Clock() override { return real_.Clock(); }
    void SetMessageSink(MessageSink* sink) override {
        gameSink_ = sink;
        real_.SetMessageSink(&viewer_);
    }
    void ProcessMessages() override {
        real_.ProcessMessages();
        if (stopRequested_) throw ReplayStopped{};
        if (started_) DeliverDueEvents();
    }
    void Idle(uint32_t ms) override { real_.Idle(ms); }

    // --- input: nothing of the viewer's keyboard or joystick reaches the game ---
    bool KeyHeld(int) override { return false; }
    int JoyNumDevs() override { return 0; }
    bool JoyGetPos(int, JoyPos&) override { return false; }
    bool JoyGetCaps(int, JoyCaps&) override { return false; }

    // --- everything else is the real platform's ---
    void PlayWave(const std::filesystem::path& file) override { real_.PlayWave(file); }
    void MusicCommand(const std::string& command) override { real_.MusicCommand(command); }
    void ShowFrame(const Image& mscreen) override { real_.ShowFrame(mscreen); }
    void SetCaption(const std::string& utf8) override { real_.SetCaption(utf8); }
    void SetClientSize(int width, int height) override { real_.SetClientSize(width, height); }
    void SetFullScreen(bool fullScreen) override { real_.SetFullScreen(fullScreen); }
    void CentreWindow() override { real_.CentreWindow(); }
    void SetScreenOrigin(int x, int y) override { real_.SetScreenOrigin(x, y); }
    void ShowCursor(bool show) override { real_.ShowCursor(show); }
    void ShowWindow() override { real_.ShowWindow(); }
    void ClearWindowBackground() override { real_.ClearWindowBackground(); }
    bool EnumDisplayMode(int index, DisplayModeRecord& mode) override { return real_.EnumDisplayMode(index, mode); }
    void ChangeDisplayMode(const DisplayModeRecord* mode) override { real_.ChangeDisplayMode(mode); }
    void SetMenuChecked(MenuItem item, int index, bool checked) override { real_.SetMenuChecked(item, index, checked); }
    void SetMenuEnabled(MenuItem item, bool enabled) override { real_.SetMenuEnabled(item, enabled); }
    void SetMenuVisible(MenuItem item, bool visible) override { real_.SetMenuVisible(item, visible); }
    // The recorded answers are applied directly, so no dialog is ever asked during playback.
    std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void MessageBox(const std::string&) override {}
    void SetWindowScale(int scale) override { real_.SetWindowScale(scale); }
    std::filesystem::path ProgramFolder() override { return real_.ProgramFolder(); }
    std::filesystem::path DataFolder() override { return real_.DataFolder(); }
    std::filesystem::path WaveFolder() override { return real_.WaveFolder(); }
    FontRasterizer& Font() override { return real_.Font(); }

    // --- the game's replay hooks ---
    void OnStart(Game& g) override {
        // The state START found: the rest of the game follows from it and from the inputs.
        const StartState& s = replay_.Start;
        g.Random.SetState(s.RandomState);
        g.Difficulty = s.Difficulty;
        g.ChargeFrames = s.ChargeFrames;
        g.FrameWait = s.FrameWait;
        g.ShotCooldown = s.ShotCooldown;
        g.FrameTick = s.FrameTick;
        g.FunctionCommand() = Replayed(s.FunctionCommand);
        std::copy(s.Stars.begin(), s.Stars.end(), g.Stars.begin());
        started_ = true;
    }
    void OnPoll(Game& g) override {
        if (!started_) {  // the title's one pass: START is chosen
            g.KeyNow.fill(0);
            g.KeyNow[btn::Shot] = 1;
            return;
        }
        if (polls_ >= replay_.Frames) throw ReplayEnded{ReplayEnd::Quit};
        if (polls_ == 0) SetButtons(g.KeyPrev, replay_.Start.FirstKeyPrev);
        while (run_ < replay_.Runs.size() && usedOfRun_ >= replay_.Runs[run_].Frames) {
            ++run_;
            usedOfRun_ = 0;
        }
        SetButtons(g.KeyNow, run_ < replay_.Runs.size() ? replay_.Runs[run_].Buttons : 0);
        ++usedOfRun_;
        ++polls_;
    }
    void OnFunctionKey(Game&, int32_t) override {}
    void OnMenuChosen(Game&, MenuItem) override {}
    void OnMenuCarriedOut(Game&, MenuItem) override {}
    void OnHandOver(Game&, ReplayHandOver how) override {
        if (started_) throw ReplayEnded{how == ReplayHandOver::Ranking ? ReplayEnd::Ranking : ReplayEnd::Title};
    }

private:
    // Of the function keys only F1 changes play; quitting, the cursor and full screen are left
    // out, so a playback never saves the settings nor changes the viewer's window.
    static int16_t Replayed(int16_t command) { return command == cmd::ReturnToTitle ? command : int16_t{cmd::None}; }

    void DeliverDueEvents() {
        while (event_ < replay_.Events.size() && replay_.Events[event_].AfterPoll <= polls_) {
            const ReplayEvent& e = replay_.Events[event_++];
            switch (e.Kind) {
                case ReplayEventKind::FunctionCommand: game_->FunctionCommand() = Replayed(e.Value); break;
                case ReplayEventKind::ChargeFrames: game_->ChargeFrames = e.Value; break;
                case ReplayEventKind::Reset:
                    if (gameSink_) gameSink_->OnMenu(MenuItem::RSET, 0);
                    break;
            }
        }
    }

    // The viewer's window: F1, Esc, the menu's QUIT or closing it end the playback; the timer
    // goes on to the game as in play; nothing else reaches the game.
    class ViewerSink : public MessageSink {
    public:
        explicit ViewerSink(ReplayPlayback& p) : p_(p) {}
        void OnKeyDown(int vkCode) override {
            if (vkCode == vk::F1 || vkCode == vk::Esc) p_.stopRequested_ = true;
        }
        void OnKeyUp(int) override {}
        void OnTimer() override {
            if (p_.gameSink_) p_.gameSink_->OnTimer();
        }
        void OnClose() override { p_.stopRequested_ = true; }
        void OnMenu(MenuItem item, int) override {
            if (item == MenuItem::QUIT) p_.stopRequested_ = true;
        }

    private:
        ReplayPlayback& p_;
    };

    Platform& real_;
    const ReplayData& replay_;
    ViewerSink viewer_;
    Game* game_ = nullptr;
    MessageSink* gameSink_ = nullptr;
    bool started_ = false, stopRequested_ = false;
    uint32_t polls_ = 0;
    std::size_t run_ = 0, event_ = 0;
    uint32_t usedOfRun_ = 0;
};

}  // namespace

ReplayOutcome PlayReplay(Platform& real, const ReplayData& replay, std::shared_ptr<const SpriteSheets> sheets) {
    ReplayPlayback playback(real, replay);
    auto game = std::make_unique<Game>(playback);
    Game& g = *game;
    playback.Attach(g);
    g.Sheets = std::move(sheets);
    ReplayOutcome out;
    try {
        RunStartup(g, replay.Start.Seed);
        // Straight to the title, where the first pass chooses START.
        g.GameMode = mode::Title;
        g.MenuCursor = 0;
        g.KeyPrev.fill(0);
        RunFrameLoop(g);
    } catch (const ReplayEnded& e) {
        out.End = e.End;
    } catch (const ReplayStopped&) {
        out.Stopped = true;
    } catch (const GameQuit&) {
        out.Stopped = true;
    }
    out.Score = g.Score;
    out.Stage = g.Stage;
    out.Frames = playback.Polls();
    g.Replay = nullptr;
    return out;
}

namespace {
std::string Summary(int16_t stage, int16_t score, uint32_t frames, ReplayEnd end) {
    return "stage " + std::to_string(stage) + ", score " + std::to_string(score) + ", " + std::to_string(frames) +
           " frames, " + ReplayEndName(end);
}
}  // namespace

std::string DescribeOutcome(const ReplayOutcome& o, const ReplayData& r) {
    const std::string played = Summary(o.Stage, o.Score, o.Frames, o.End);
    if (o.Stopped) return "stopped at stage " + std::to_string(o.Stage) + ", score " + std::to_string(o.Score) +
                          ", frame " + std::to_string(o.Frames) + " of " + std::to_string(r.Frames);
    if (o.Matches(r)) return played + ": match";
    return played + ": mismatch (recorded: " + Summary(r.Stage, r.Score, r.Frames, r.End) + ")";
}

}  // namespace nova
