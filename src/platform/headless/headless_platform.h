#pragma once
// The platform for tests, benchmarks and tools: a virtual clock that jumps instead of waiting,
// scripted keys, joystick and dialog answers, and a record of everything the game asked for.
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/platform.h"
#include "platform/sound.h"

namespace nova {

class HeadlessPlatform : public Platform {
public:
    // `programFolder` holds `d`; by default a fresh temporary folder (removed again at the end).
    explicit HeadlessPlatform(std::filesystem::path programFolder = {});
    // Why no temporary folder could be made; empty when the platform has its folder.
    const std::string& FolderProblem() const { return folderProblem_; }
    ~HeadlessPlatform() override;

    // --- script ---
    uint32_t Now = 0;                 // the virtual clock, ms
    uint32_t CostPerClockRead = 0;    // ms the clock moves at every read (simulates work)
    std::set<int> HeldKeys;           // virtual-key codes held now
    int JoyDevices = 0;               // ids the joystick service supports
    int JoyPresentId = -1;            // the id whose reads succeed; -1 none
    bool JoyCapsFail = false;
    JoyPos Joy;                       // position and buttons reported
    JoyCaps Caps{0, 65535, 0, 65535};
    // Answers of the text-input box, in order: a text is typed and OK pressed, std::nullopt is
    // Cancel. When none are left the box is cancelled.
    std::deque<std::optional<std::string>> InputBoxAnswers;
    uint32_t DialogMs = 0;            // ms the player spends in each dialog (the clock moves on)
    // A message delivered by ProcessMessages once the clock has reached `at`.
    struct Message {
        uint32_t at;
        std::function<void(MessageSink&)> deliver;
    };
    std::vector<Message> Pending;
    void PostKeyDown(int vkCode, uint32_t at = 0);
    void PostKeyUp(int vkCode, uint32_t at = 0);
    void PostClose(uint32_t at = 0);
    void PostFocusLost(uint32_t at = 0);  // the window loses focus or is hidden
    void PostMenu(MenuItem item, int index, uint32_t at = 0);
    // The player pulls a menu down and holds it open for `ms`, then closes it without a choice.
    void PostMenuHeldOpen(uint32_t ms, uint32_t at = 0);
    // Called at each ProcessMessages, before the pending messages (a test's per-pass hook).
    std::function<void()> OnPump;
    bool TimerEnabled = true;         // Timer1 fires every 1000 ms of virtual time

    // --- record ---
    std::vector<std::filesystem::path> SoundsPlayed;  // every PlayWave, in order
    std::vector<std::string> MusicCommands;
    // With RecordMix, every wave played goes through the game's mixer at MixRate, clocked by the
    // virtual clock: Mixed holds what a speaker would have been given, up to the last MixUntilNow
    // (PlayWave brings it up to date first, so each effect starts when it was asked for).
    bool RecordMix = false;
    int MixRate = 44100;  // Hz; set before the first wave
    std::vector<float> Mixed;
    void MixUntilNow();
    int VolumePercent = 100;  // the last SetVolume
    bool Muted = false;
    std::vector<Image> Frames;        // captured MSCREEN frames (only while CaptureFrames)
    bool CaptureFrames = false;
    int FramesShown = 0;
    Image LastFrame;                  // a copy of the last frame shown (while KeepLastFrame)
    bool KeepLastFrame = true;        // benchmarks turn it off: they time the game, not this copy
    int PumpCount = 0, IdleCount = 0, TimerTicks = 0;
    std::vector<std::string> WindowCalls;  // "caption:..", "client:480x499", "cursor:0", ...
    std::string Caption;
    bool CursorVisible = true, FullScreen = false, WindowShown = false;
    int WindowScale = 0;              // the last SetWindowScale; 0 before any
    std::map<std::pair<int, int>, bool> MenuChecked;  // (item, index)
    std::map<int, bool> MenuEnabled, MenuVisible;
    std::vector<std::string> MessageBoxes;
    std::vector<std::string> Warnings;  // every Warn, in order (not printed)
    std::vector<std::string> InputBoxPrompts;
    bool MenuChecked_(MenuItem item, int index) const;
    bool MenuEnabled_(MenuItem item) const;
    bool MenuVisible_(MenuItem item) const;

    // --- Platform ---
    uint32_t Clock() override;
    void SetMessageSink(MessageSink* sink) override { sink_ = sink; }
    void ProcessMessages() override;
    void Idle(uint32_t ms) override;
    bool KeyHeld(int vkCode) override { return HeldKeys.count(vkCode) != 0; }
    int JoyNumDevs() override { return JoyDevices; }
    bool JoyGetPos(int id, JoyPos& pos) override;
    bool JoyGetCaps(int id, JoyCaps& caps) override;
    void PlayWave(const std::filesystem::path& file) override;
    void SetVolume(int percent, bool muted) override;
    void MusicCommand(const std::string& command) override { MusicCommands.push_back(command); }
    void ShowFrame(const Image& mscreen) override;
    void SetCaption(const std::string& utf8) override;
    void SetClientSize(int width, int height) override;
    void SetFullScreen(bool fullScreen) override;
    void CentreWindow() override { WindowCalls.push_back("centre"); }
    void SetScreenOrigin(int x, int y) override;
    void ShowCursor(bool show) override;
    void ShowWindow() override { WindowShown = true; WindowCalls.push_back("show"); }
    void ClearWindowBackground() override { WindowCalls.push_back("clear-background"); }
    bool EnumDisplayMode(int index, DisplayModeRecord& mode) override;
    void ChangeDisplayMode(const DisplayModeRecord* mode) override;
    void SetWindowScale(int scale) override { WindowScale = scale; }
    void SetMenuChecked(MenuItem item, int index, bool checked) override;
    void SetMenuEnabled(MenuItem item, bool enabled) override;
    void SetMenuVisible(MenuItem item, bool visible) override;
    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
    void MessageBox(const std::string& text) override;
    std::filesystem::path ProgramFolder() override { return folder_; }
    void Warn(const std::string& line) override { Warnings.push_back(line); }
    FontRasterizer& Font() override;

    // Sound numbers played so far, read back from the file names (s01.wav -> 1); -1 for others.
    std::vector<int> SoundNumbers() const;

private:
    MessageSink* sink_ = nullptr;
    std::filesystem::path folder_;
    bool ownsFolder_ = false;
    std::string folderProblem_;
    uint32_t nextTimer_ = 1000;
    std::unique_ptr<FontRasterizer> font_;
    std::unique_ptr<OneVoiceMixer> mixer_;
    std::map<std::string, WaveBuffer> waves_;  // by path; an empty buffer cannot be played
    uint32_t mixedAt_ = 0;                     // the virtual time Mixed reaches
    uint64_t mixedMs_ = 0;                     // virtual ms mixed in all
    OneVoiceMixer& Mixer();
};

}  // namespace nova
