/*
 * Runs the game without a window, sound device or real time. The clock, Now, is a plain counter:
 * Clock, Idle, the dialogs and a held-open menu move it on, and nothing here waits. Scripted input
 * sits in Pending until ProcessMessages finds it due on that clock and hands it to the sink.
 * Window, menu, dialog, frame and sound requests are written into public records for the caller to
 * inspect. Sound, when it is mixed, follows the same clock, so the samples line up with the
 * moments the waves were asked for.
 */
#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <system_error>

#include "platform/files.h"

#include "platform/wave_file.h"

namespace nova {

HeadlessPlatform::HeadlessPlatform(std::filesystem::path programFolder) {
    if (programFolder.empty()) {
        // A folder made for this platform alone, and only that folder is removed at the end;
        // when none can be made there is no folder (FolderProblem says why), never a shared one.
        folder_ = MakeOwnTemporaryFolder("novaray-headless-", &folderProblem_);
        ownsFolder_ = !folder_.empty();
    } else {
        folder_ = std::move(programFolder);
    }
}

HeadlessPlatform::~HeadlessPlatform() {
    if (ownsFolder_) {
        // The error_code form keeps a failed removal from throwing out of the destructor. A folder
        // given by the caller is never removed.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
}

void HeadlessPlatform::PostKeyDown(int vkCode, uint32_t at) {
    Pending.push_back({at, [vkCode](MessageSink& s) { s.OnKeyDown(vkCode); }});
}
void HeadlessPlatform::PostKeyUp(int vkCode, uint32_t at) {
    Pending.push_back({at, [vkCode](MessageSink& s) { s.OnKeyUp(vkCode); }});
}
void HeadlessPlatform::PostClose(uint32_t at) {
    Pending.push_back({at, [](MessageSink& s) { s.OnClose(); }});
}
void HeadlessPlatform::PostFocusLost(uint32_t at) {
    Pending.push_back({at, [](MessageSink& s) { s.OnFocusLost(); }});
}
void HeadlessPlatform::PostMenu(MenuItem item, int index, uint32_t at) {
    Pending.push_back({at, [item, index](MessageSink& s) { s.OnMenu(item, index); }});
}

void HeadlessPlatform::PostMenuHeldOpen(uint32_t ms, uint32_t at) {
    // The clock moves during delivery, so messages that fall due meanwhile go out in the same
    // pass, and the timer ticks that were held up follow them.
    Pending.push_back({at, [this, ms](MessageSink&) { Now += ms; }});
}

uint32_t HeadlessPlatform::Clock() {
    // The reader gets the time before the cost is added; the cost shows from the next read on.
    uint32_t t = Now;
    Now += CostPerClockRead;
    return t;
}

void HeadlessPlatform::ProcessMessages() {
    ++PumpCount;
    if (OnPump) OnPump();
    // Without a sink, messages and timer ticks stay waiting, though the pump is still counted and
    // OnPump has run.
    if (!sink_) return;
    // Deliver due messages in the order they were posted; a handler may post more or throw.
    for (;;) {
        // The signed difference keeps the order across a wrap of the clock: with Now at 5 and a
        // message for 4294967291, it is 10, so the message is due. The search restarts from the
        // front each time because a handler may have changed Pending.
        auto it = std::find_if(Pending.begin(), Pending.end(),
                               [this](const Message& m) { return static_cast<int32_t>(Now - m.at) >= 0; });
        if (it == Pending.end()) break;
        // Moved out and erased before the call: a handler that posts may reallocate Pending, and
        // one that throws must not leave its message to be delivered again.
        auto deliver = std::move(it->deliver);
        Pending.erase(it);
        deliver(*sink_);
    }
    // Missed periods are made up one by one: from a fresh start with Now at 3500, three ticks fire
    // and nextTimer_ ends at 4000. It advances before OnTimer, so a handler that throws does not
    // get the same tick twice.
    while (TimerEnabled && static_cast<int32_t>(Now - nextTimer_) >= 0) {
        nextTimer_ += 1000;
        ++TimerTicks;
        sink_->OnTimer();
    }
}

void HeadlessPlatform::Idle(uint32_t ms) {
    ++IdleCount;
    // Jump straight to the wake-up time, or to the next message due before it.
    uint32_t step = ms;
    // With Now at 100, a wait of 50 and a message for 130, the clock stops at 130. A message due
    // right now makes the step 0; overdue ones are passed over. Timer ticks do not shorten the
    // wait.
    for (const auto& m : Pending) {
        auto until = static_cast<int32_t>(m.at - Now);
        if (until >= 0 && static_cast<uint32_t>(until) < step) step = static_cast<uint32_t>(until);
    }
    Now += step;
}

bool HeadlessPlatform::JoyGetPos(int id, JoyPos& pos) {
    // The test for a negative id matters because JoyPresentId is -1 when there is no joystick, and
    // an id of -1 would otherwise match it.
    if (id != JoyPresentId || id < 0) return false;
    pos = Joy;
    return true;
}

bool HeadlessPlatform::JoyGetCaps(int id, JoyCaps& caps) {
    if (JoyCapsFail || id != JoyPresentId || id < 0) return false;
    caps = Caps;
    return true;
}

void HeadlessPlatform::ShowFrame(const Image& mscreen) {
    ++FramesShown;
    if (KeepLastFrame) LastFrame = mscreen;
    if (CaptureFrames) Frames.push_back(mscreen);
}

void HeadlessPlatform::SetCaption(const std::string& utf8) {
    Caption = utf8;
    WindowCalls.push_back("caption:" + utf8);
}

void HeadlessPlatform::SetClientSize(int width, int height) {
    WindowCalls.push_back("client:" + std::to_string(width) + "x" + std::to_string(height));
}

void HeadlessPlatform::SetFullScreen(bool fullScreen) {
    FullScreen = fullScreen;
    WindowCalls.push_back(fullScreen ? "fullscreen" : "windowed");
}

void HeadlessPlatform::SetScreenOrigin(int x, int y) {
    WindowCalls.push_back("origin:" + std::to_string(x) + "," + std::to_string(y));
}

void HeadlessPlatform::ShowCursor(bool show) {
    CursorVisible = show;
    WindowCalls.push_back(show ? "cursor:1" : "cursor:0");
}

bool HeadlessPlatform::EnumDisplayMode(int index, DisplayModeRecord& mode) {
    if (index != 0) return false;  // one display mode, like a plain virtual screen
    mode = {24, 1024, 768};
    return true;
}

void HeadlessPlatform::ChangeDisplayMode(const DisplayModeRecord* mode) {
    // A null mode stands for going back to the original one; 1024 by 768 at 24 bits is recorded as
    // display:1024x768x24.
    WindowCalls.push_back(mode ? "display:" + std::to_string(mode->PelsWidth) + "x" +
                                     std::to_string(mode->PelsHeight) + "x" +
                                     std::to_string(mode->BitsPerPel)
                               : std::string("display:restore"));
}

void HeadlessPlatform::SetMenuChecked(MenuItem item, int index, bool checked) {
    MenuChecked[{static_cast<int>(item), index}] = checked;
}
void HeadlessPlatform::SetMenuEnabled(MenuItem item, bool enabled) {
    MenuEnabled[static_cast<int>(item)] = enabled;
}
void HeadlessPlatform::SetMenuVisible(MenuItem item, bool visible) {
    MenuVisible[static_cast<int>(item)] = visible;
}
bool HeadlessPlatform::MenuChecked_(MenuItem item, int index) const {
    auto it = MenuChecked.find({static_cast<int>(item), index});
    return it != MenuChecked.end() && it->second;
}
bool HeadlessPlatform::MenuEnabled_(MenuItem item) const {
    auto it = MenuEnabled.find(static_cast<int>(item));
    return it == MenuEnabled.end() || it->second;  // enabled unless told otherwise
}
bool HeadlessPlatform::MenuVisible_(MenuItem item) const {
    auto it = MenuVisible.find(static_cast<int>(item));
    return it == MenuVisible.end() || it->second;
}

std::optional<std::string> HeadlessPlatform::InputBox(const std::string& prompt, const std::string& title,
                                                      const std::string& defaultText) {
    InputBoxPrompts.push_back(title + "|" + prompt + "|" + defaultText);
    // The time passes whether the box is answered or cancelled.
    Now += DialogMs;
    if (InputBoxAnswers.empty()) return std::nullopt;
    auto a = InputBoxAnswers.front();
    InputBoxAnswers.pop_front();
    return a;
}

void HeadlessPlatform::MessageBox(const std::string& text) {
    MessageBoxes.push_back(text);
    Now += DialogMs;
}

FontRasterizer& HeadlessPlatform::Font() {
    // Made at the first request, so a run that draws no text never looks for a font.
    if (!font_) font_ = std::make_unique<FontRasterizer>();
    return *font_;
}

std::vector<int> HeadlessPlatform::SoundNumbers() const {
    std::vector<int> out;
    for (const auto& p : SoundsPlayed) {
        std::string n = p.filename().string();
        // Two characters between the s and the extension: s07.wav gives 7, while s1.wav is too
        // short and gives -1.
        if (n.size() == 7 && n[0] == 's' && n.substr(3) == ".wav")
            out.push_back(std::stoi(n.substr(1, 2)));
        else
            out.push_back(-1);
    }
    return out;
}

OneVoiceMixer& HeadlessPlatform::Mixer() {
    if (!mixer_) {
        // MixRate and the volume are taken up here, at the first use. The recording also starts at
        // this moment, so the time before it is not filled with silence.
        mixer_ = std::make_unique<OneVoiceMixer>(MixRate);
        mixer_->SetGain(VolumeGain({VolumePercent, Muted}));
        mixedAt_ = Now;
    }
    return *mixer_;
}

void HeadlessPlatform::MixUntilNow() {
    OneVoiceMixer& mixer = Mixer();
    mixedMs_ += static_cast<uint32_t>(Now - mixedAt_);  // modulo 2^32, as every clock difference
    mixedAt_ = Now;
    // The length comes from the total time, not from each step, so rounding does not add up: at
    // 44100 Hz ten steps of 1 ms give 441 samples, where ten separate steps of 44 would give 440.
    const auto due = static_cast<std::size_t>(mixedMs_ * static_cast<uint64_t>(mixer.Rate()) / 1000);
    if (due <= Mixed.size()) return;
    const std::size_t from = Mixed.size();
    Mixed.resize(due);
    mixer.Render(Mixed.data() + from, due - from);
}

void HeadlessPlatform::PlayWave(const std::filesystem::path& file) {
    SoundsPlayed.push_back(file);
    if (!RecordMix) return;
    MixUntilNow();
    // Each path is loaded and resampled once. A file that fails to load keeps its empty entry, so
    // it is not read again.
    auto [it, added] = waves_.try_emplace(file.string());
    if (added) {
        if (auto wave = LoadWaveFile(file))
            it->second = std::make_shared<const std::vector<float>>(Resample(wave->Mono, wave->Rate, MixRate));
    }
    Mixer().Play(it->second);
}

void HeadlessPlatform::SetVolume(int percent, bool muted) {
    VolumePercent = percent;
    Muted = muted;
    if (mixer_) {
        // What was played before the change is mixed first, at the old gain. With no mixer yet,
        // the stored values are enough, as Mixer reads them when it makes one.
        MixUntilNow();
        mixer_->SetGain(VolumeGain({percent, muted}));
    }
}

}  // namespace nova
