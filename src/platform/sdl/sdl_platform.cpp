#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <time.h>

#include <cstring>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/font.h"
#include "platform/scaling.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_dialogs.h"
#include "platform/sdl/sdl_imgui.h"
#include "platform/sdl/sdl_joysticks.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_menu_bar.h"
#include "platform/sdl/sdl_pacing.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/sdl/sdl_signals.h"

namespace nova {

namespace {
constexpr uint32_t Timer1PeriodMs = 1000;
// How long a menu or dialog loop sleeps at most before it looks at the window again.
constexpr int ModalWaitMs = 250;
// After input ImGui needs a frame or two to settle (a drop-down is measured before it shows).
constexpr int MaxSettleFrames = 6;
// The display the game asks for in full screen, whose layout (MSCREEN at x 80) is kept and scaled
// as a whole where the monitor stays at its own mode.
constexpr int FullScreenWidth = 640, FullScreenHeight = 480;  // pixels
constexpr int MinWindowScale = 1, MaxWindowScale = 4;

// Every text the menus and dialogs can show, for the menu font's glyphs.
std::vector<std::string> MenuTexts() {
    std::vector<std::string> texts = sdl::MenuBar::Captions();
    for (const char* t : sdl::DialogButtonCaptions()) texts.emplace_back(t);
    for (const char* t : {"ウェイトの値を入力してください (0 ～ 100) ", "ウェイト設定", "1 ～　100 の値を入力してください",
                          "溜め数値を入力してください (10 ～ 30) ", "溜め数値", "ランキングを保存できませんでした"}) {
        texts.emplace_back(t);
    }
    return texts;
}

bool IsPress(const SDL_Event& e) {
    return e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
}

// SDL itself, started first and shut down last; on the way out the cursor is shown again.
struct SdlSession {
    bool started = false;
    ~SdlSession() {
        if (!started) return;
        SDL_ShowCursor(SDL_ENABLE);
        SDL_Quit();
    }
};

bool verboseAsked = false;  // SetSdlVerbose; process-wide, like the terminal it prints to

bool EnvSet(const char* name) {
    const char* value = SDL_getenv(name);
    return value != nullptr && *value != '\0';
}

bool Verbose() {
    if (verboseAsked) return true;
    const char* value = SDL_getenv("NOVA_VERBOSE");
    return value != nullptr && *value != '\0' && SDL_strcmp(value, "0") != 0;
}

// Drivers that show nothing; only a driver asked for by name (the tests ask for "dummy") may run
// the game unseen.
bool ShowsNothing(const char* driver) {
    return SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
           SDL_strcmp(driver, "evdev") == 0;
}

// Without a runtime folder Wayland's client library cannot find a compositor, and says so on
// the terminal before SDL moves on: such a start tries only the other drivers that show a window.
// The only text typed into the game is a number, in its two dialogs: no compose sequences are
// needed there. Left alone, the X input method reads the locale's table of several thousand
// of them at every start, a good part of the way to the first picture. A compose file named by
// the player is kept.
void SkipComposeTable() {
    if (!EnvSet("XCOMPOSEFILE")) SDL_setenv("XCOMPOSEFILE", "/dev/null", 1);
}

void SkipUnreachableWayland() {
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr) return;  // SDL_VIDEODRIVER decides
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (EnvSet("XDG_RUNTIME_DIR") || (wayland != nullptr && wayland[0] == '/')) return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (name == nullptr || SDL_strcmp(name, "wayland") == 0 || ShowsNothing(name)) continue;
        if (!drivers.empty()) drivers += ',';
        drivers += name;
    }
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// What stands between the game and a display, for the message the player sees.
std::string NoDisplayText(const char* sdlReason) {
    const char* display = SDL_getenv("DISPLAY");
    std::string text = "no display reachable: ";
    if (display == nullptr || *display == '\0')
        text += "DISPLAY is not set (start the game from a desktop session, or set DISPLAY)";
    else
        text += std::string("DISPLAY=") + display + " cannot be opened";
    if (sdlReason != nullptr && *sdlReason != '\0') text += std::string(" (SDL: ") + sdlReason + ")";
    return text;
}

std::filesystem::path BaseFolder() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) return ".";
    std::filesystem::path folder(base);
    SDL_free(base);
    return folder;
}
}  // namespace

// Members are destroyed in reverse order: the session, declared first, ends SDL last.
struct SdlPlatform::Impl {
    SdlSession session;
    sdl::SdlScreen screen;
    sdl::SdlAudio audio;
    sdl::SdlJoysticks joysticks;
    sdl::HangupAsQuit hangup;
    sdl::DisplayLossAsExit displayLoss;
    int64_t lastPumpNs = -1;  // when SDL last pumped the events
    bool stripShown = false;  // the last present put the menu bar's strip into the window
    // Made at the first text: finding the face through fontconfig takes tens of ms, and the
    // opening shows no text, so the first picture need not wait for it.
    std::unique_ptr<FontRasterizer> font;
    MessageSink* sink = nullptr;
    bool verbose = false;
    sdl::IntervalTimer timer1{Timer1PeriodMs};
    std::filesystem::path folder;
    GamePaths paths;
    int windowScale = 1;   // the preset asked for
    int fittedScale = 1;   // the preset the window was last sized to: the largest that fits

    // --- the menu bar and the dialogs, drawn by ImGui over the picture ---
    sdl::ImGuiLayer gui;  // declared after the screen: gone before the renderer it draws with
    sdl::MenuBar bar;
    sdl::Dialog* dialog = nullptr;  // the dialog on screen, if any
    sdl::DialogState dialogState = sdl::DialogState::Open;
    std::optional<sdl::MenuChoice> choice;  // chosen, handed to the game at the end of the pump
    bool barChanged = true, guiInput = false;
    bool fullScreen = false, cursorShown = true;
    int originX = 0, originY = 0;  // where the game put MSCREEN in its client area
    int clientW = 480, clientH = 499;  // the client area the game asked for (at 1x)
    bool clientSized = false;

    std::optional<std::filesystem::path> pendingWave;

    void Handle(const SDL_Event& e);
    void HandleWindowEvent(const SDL_Event& e);
    void OpenMenuBar();
    // Windowed the bar is always there; in full screen it is drawn over the picture while the
    // pointer is shown, so the settings stay within reach.
    bool BarShown() const { return gui.IsOpen() && (!fullScreen || cursorShown); }
    int BarInset() const { return gui.IsOpen() && !fullScreen ? sdl::MenuBar::Height : 0; }
    void PlaceScreen();
    void SizeWindow();
    bool GuiFrame();
    void Settle(int minFrames = 1);
    enum class ModalEvent { Other, Input, Close };
    ModalEvent HandleModal(const SDL_Event& e);
    bool WaitModal(bool& closeAsked);
    void HoldWhileMenuPulled();
    void DeliverChoice();
    void RunDialog(sdl::Dialog& d);
    void OpenAudioAfterFirstFrame();
    FontRasterizer& Font() {
        if (!font) font = std::make_unique<FontRasterizer>();
        return *font;
    }
    // The game's face and the menus' atlas made from it, on a thread of their own while SDL
    // opens the display and the window (FreeType and ImGui's atlas need neither); taken by
    // OpenMenuBar, which makes them itself when the thread could not start.
    std::future<sdl::MenuAtlas> menuAtlas;
    void StartMenuAtlas() {
        try {
            menuAtlas = std::async(std::launch::async, [this] { return MakeMenuAtlas(Font()); });
        } catch (const std::system_error&) {
        }
    }
    static sdl::MenuAtlas MakeMenuAtlas(FontRasterizer& font) {
        return sdl::ImGuiLayer::BuildAtlas(font.FontFile(), sdl::MenuBar::FontPx, MenuTexts());
    }
};

void SetSdlVerbose(bool verbose) { verboseAsked = verbose; }

// Windowed, the client area the game asked for fills the window below the bar at the preset (or
// at whatever whole multiple a window resized by the player holds); full screen, the game's
// 640x480 display is scaled as a whole and centred. The game itself never sees the scale.
void SdlPlatform::Impl::PlaceScreen() {
    if (fullScreen)
        screen.SetLayout(FullScreenWidth, FullScreenHeight, originX, originY, 0);
    else
        screen.SetLayout(clientW, clientH, originX, originY, BarInset());
}

// The window becomes the client area times the preset, below the bar at its normal size; a
// preset the desktop cannot hold gives way to the largest that it can.
void SdlPlatform::Impl::SizeWindow() {
    const PixelRect usable = screen.UsableDesktop();
    const FrameBorders frame = screen.Borders();
    fittedScale = usable.W > 0 ? PresetThatFits(windowScale, usable.W, usable.H, clientW, clientH,
                                                frame.Left + frame.Right, frame.Top + frame.Bottom + BarInset())
                               : windowScale;
    screen.SetClientSize(clientW * fittedScale, clientH * fittedScale + BarInset());
    PlaceScreen();
}

void SdlPlatform::Impl::OpenMenuBar() {
    sdl::MenuAtlas atlas;
    if (menuAtlas.valid()) {
        try {
            atlas = menuAtlas.get();
        } catch (const std::exception&) {
        }
    }
    if (!atlas) atlas = MakeMenuAtlas(Font());
    gui.Open(screen.Window(), screen.Renderer(), std::move(atlas));
    // Menus and dialogs lie over the picture; so does the bar in full screen, where the picture
    // starts at the top.
    screen.SetOverlay([this](bool outsideKept) {
        const bool stripWasShown = stripShown;
        stripShown = false;
        sdl::OverlayDrawn drawn;
        if (dialog != nullptr || bar.Pulled()) {
            gui.Draw();
            drawn.onPicture = drawn.beyondPicture = true;
            return drawn;
        }
        if (!BarShown()) return drawn;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(screen.Renderer(), &w, &h);
        // Above the picture in a window, the bar put there last time is still there.
        if (gui.DrawStrip(w, sdl::MenuBar::Height, outsideKept && stripWasShown && !fullScreen))
            drawn.topRows = sdl::MenuBar::Height;
        stripShown = true;
        drawn.onPicture = fullScreen;
        return drawn;
    });
    PlaceScreen();
}

SdlPlatform::SdlPlatform(const SdlStart& start) : impl_(std::make_unique<Impl>()) {
    sdl::ClockMs();  // the game's clock starts at 0 here
    // Joysticks are read when the game asks (JoyGetPos); left to update themselves, they would
    // turn every wait for events into polling.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    // The stick is read as it is, whichever window has the keyboard focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const bool verbose = impl_->verbose = start.Verbose || Verbose();
    if (verbose) SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
    else SkipUnreachableWayland();
    SkipComposeTable();
    impl_->StartMenuAtlas();
    const bool driverNamed = EnvSet("SDL_VIDEODRIVER");
    // No SDL timers are used (the game keeps its own clock), so SDL's timer thread is not started.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(NoDisplayText(SDL_GetError()));
    }
    impl_->session.started = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverNamed && driver != nullptr && ShowsNothing(driver)) throw std::runtime_error(NoDisplayText(nullptr));
    impl_->joysticks.Start();
    impl_->screen.Create(480, 499);
    impl_->displayLoss.Install([impl = impl_.get()] {
        if (impl->sink != nullptr) impl->sink->OnDisplayLost();
    });
    impl_->OpenMenuBar();
    // The player may make the window larger: the picture then takes the largest whole multiple.
    impl_->screen.AllowResizing(impl_->clientW, impl_->clientH + impl_->BarInset());
    if (verbose) {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(impl_->screen.Renderer(), &info) == 0)
            SDL_Log("novaray: video driver %s, renderer %s", driver != nullptr ? driver : "?", info.name);
    }
    // Looking for a sound card can take a tenth of a second (PulseAudio, then ALSA): unless a
    // driver is named, it waits until the first picture is up (OpenAudioAfterFirstFrame).
    if (EnvSet("SDL_AUDIODRIVER")) impl_->audio.Open(verbose);
    impl_->folder = BaseFolder();
    impl_->paths = start.Paths;
    if (impl_->paths.DataFolder.empty()) impl_->paths.DataFolder = impl_->folder / "d";
    if (impl_->paths.WaveFolder.empty()) impl_->paths.WaveFolder = impl_->folder / "d";
    impl_->timer1.Start(sdl::ClockMs());
}

SdlPlatform::~SdlPlatform() = default;

uint32_t SdlPlatform::Clock() { return sdl::ClockMs(); }

void SdlPlatform::SetMessageSink(MessageSink* sink) { impl_->sink = sink; }

void SdlPlatform::Impl::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            if (sink != nullptr) sink->OnClose();  // leaves by GameQuit
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Keys belong to the game until a menu is pulled down. ImGui still hears every
            // release, or the key that closed a dialog would stay down for it and the next
            // dialog could not see that key pressed.
            if (e.type == SDL_KEYUP) gui.Feed(e);
            if (const int vk = sdl::FunctionKeyCode(e.key.keysym.scancode); vk != 0 && sink != nullptr) {
                // Auto-repeat comes as further key-downs, each one a command of its own.
                if (e.type == SDL_KEYDOWN) sink->OnKeyDown(vk); else sink->OnKeyUp(vk);
            }
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            if (BarShown() && gui.Feed(e)) guiInput = true;
            break;
        default:
            HandleWindowEvent(e);
            break;
    }
}

void SdlPlatform::Impl::HandleWindowEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (gui.Feed(e)) guiInput = true;  // the pointer left or came back: no highlight
            switch (e.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                    screen.Expose();
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                    screen.Invalidate();
                    barChanged = true;  // the bar spans the window's width
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    if (sink != nullptr) sink->OnFocusLost();  // the player looked away: play pauses
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYMAPCHANGED:
            sdl::ForgetKeyLayout();
            break;
        case SDL_RENDER_TARGETS_RESET:
            screen.Invalidate();
            gui.LoseDeviceObjects();  // the bar's own picture went with the targets
            break;
        case SDL_RENDER_DEVICE_RESET:
            screen.LoseTexture();
            gui.LoseDeviceObjects();
            barChanged = true;
            break;
        default:
            break;
    }
}

// One ImGui frame of the bar and the dialog on screen; true when it looks different.
bool SdlPlatform::Impl::GuiFrame() {
    return gui.Frame([this] {
        if (BarShown()) {
            const auto chosen = bar.Build();
            if (chosen && dialog == nullptr) choice = chosen;
        }
        if (dialog != nullptr && dialogState == sdl::DialogState::Open) {
            // Centred on the picture, at the dialog's own size whatever the picture's scale.
            const PixelRect picture = screen.PictureRect();
            dialogState = dialog->Build(static_cast<float>(picture.X) + static_cast<float>(picture.W) / 2.0f,
                                        static_cast<float>(picture.Y) + static_cast<float>(picture.H) / 2.0f);
        }
    });
}

// Frames are run only when something happened (input, a change of the bar, a dialog), and
// then until the look stops changing; the window is drawn again only when it did change.
void SdlPlatform::Impl::Settle(int minFrames) {
    barChanged = false;
    guiInput = false;
    if (!gui.IsOpen() || (!BarShown() && dialog == nullptr)) return;
    for (int i = 0; i < MaxSettleFrames; ++i) {
        const bool changed = GuiFrame();
        if (changed) screen.Redraw();
        if (i + 1 >= minFrames && !changed && !gui.MouseHeld()) break;
    }
}

// While a menu is pulled down or a dialog is open the window's events go to them; the game
// hears only the releases of its function keys, so that no command stays set.
SdlPlatform::Impl::ModalEvent SdlPlatform::Impl::HandleModal(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return ModalEvent::Close;
        case SDL_KEYDOWN:
            if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE && dialog == nullptr) bar.CloseDropDowns();
            gui.Feed(e);
            return ModalEvent::Input;
        case SDL_KEYUP:
            gui.Feed(e);
            if (const int vk = sdl::FunctionKeyCode(e.key.keysym.scancode); vk != 0 && sink != nullptr) sink->OnKeyUp(vk);
            return ModalEvent::Input;
        case SDL_TEXTINPUT:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            gui.Feed(e);
            return ModalEvent::Input;
        default:
            HandleWindowEvent(e);
            return ModalEvent::Other;
    }
}

// Sleeps until the window has events, then hands them all to the menu or dialog, with an ImGui
// frame after each press or release so that none shorter than a frame is lost. False when
// nothing came.
bool SdlPlatform::Impl::WaitModal(bool& closeAsked) {
    // A hang-up closes a pulled-down menu or an open dialog as the window's close does, within
    // one wait (SIGINT and SIGTERM come as SDL's own quit event already).
    hangup.Deliver();
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ModalWaitMs) == 0) return false;
    bool input = false;
    do {
        switch (HandleModal(e)) {
            case ModalEvent::Close:
                closeAsked = true;
                break;
            case ModalEvent::Input:
                input = true;
                if (IsPress(e) && GuiFrame()) screen.Redraw();
                break;
            case ModalEvent::Other:
                break;
        }
    } while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0);
    if (input) guiInput = true;
    return true;
}

// A drop-down is open: the game stands still until it closes, with or without a choice.
void SdlPlatform::Impl::HoldWhileMenuPulled() {
    bool closeAsked = false;
    while (bar.Pulled() && !choice && !closeAsked) {
        if (!WaitModal(closeAsked)) continue;
        if (closeAsked) bar.CloseDropDowns();
        if (guiInput || barChanged || closeAsked) Settle();
        screen.Present();
    }
    if (bar.Pulled()) {  // left by a choice or a close: show the menu shut
        bar.CloseDropDowns();
        Settle();
        screen.Present();
    }
    if (closeAsked) {
        // The window's close is handled by the next pump, as any other.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

void SdlPlatform::Impl::DeliverChoice() {
    if (!choice) return;
    const sdl::MenuChoice c = *choice;
    choice.reset();
    if (sink != nullptr) sink->OnMenu(c.item, c.index);
    if (barChanged) {  // the handler moved a check mark or changed what is enabled
        Settle();
        screen.Present();
    }
}

// A dialog is open: the game stands still until the player answers.
void SdlPlatform::Impl::RunDialog(sdl::Dialog& d) {
    dialog = &d;
    dialogState = sdl::DialogState::Open;
    bool closeAsked = false;
    // A new box is measured in its first frame and shown in the next; its field takes the
    // keyboard (the text selected) in the one after.
    Settle(MaxSettleFrames);
    screen.Present();
    while (dialogState == sdl::DialogState::Open) {
        if (!WaitModal(closeAsked)) continue;
        if (closeAsked) {
            d.Cancel();
            dialogState = sdl::DialogState::Cancelled;
        }
        Settle();
        screen.Present();
    }
    dialog = nullptr;
    barChanged = true;
    Settle();  // the picture without the box
    screen.Invalidate();
    screen.Present();
    if (closeAsked) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

void SdlPlatform::ProcessMessages() {
    // Each event is taken off the queue before it is handled, so a close that leaves by
    // GameQuit leaves the rest queued and nothing half done. Events are taken with PeepEvents,
    // not PollEvent, which stops early at a marker that an earlier wait may have queued.
    // A second look right after the frame's own (the wait's first) pumps only when the display
    // has said something since; SDL's other sources are pumped at the next look either way.
    if (!sdl::NothingSincePump(impl_->screen.DisplayConnection(), impl_->lastPumpNs)) {
        SDL_PumpEvents();
        impl_->lastPumpNs = sdl::MonotonicNs();
    }
    impl_->hangup.Deliver();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) impl_->Handle(e);
    impl_->screen.FinishCentring();
    if (impl_->timer1.Due(sdl::ClockMs()) && impl_->sink != nullptr) impl_->sink->OnTimer();
    if (impl_->guiInput || impl_->barChanged) impl_->Settle();
    impl_->screen.Present();
    if (!impl_->audio.Tried() && impl_->screen.Presents() > 0) impl_->OpenAudioAfterFirstFrame();
    if (impl_->bar.Pulled()) impl_->HoldWhileMenuPulled();
    impl_->DeliverChoice();
}

// The first picture has reached the display.
void SdlPlatform::Impl::OpenAudioAfterFirstFrame() {
    if (verbose) {
        // For start-up measurements: the moment the first picture has reached the display.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        SDL_Log("novaray: first frame shown at %.3f ms (monotonic clock)",
                static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6);
    }
    audio.Open(verbose);
    if (pendingWave) {
        audio.Play(*pendingWave);
        pendingWave.reset();
    }
}

void SdlPlatform::Idle(uint32_t ms) { sdl::IdleFor(ms, impl_->screen.DisplayConnection()); }

bool SdlPlatform::KeyHeld(int vkCode) {
    int size = 0;
    const Uint8* state = SDL_GetKeyboardState(&size);
    return sdl::VirtualKeyHeld(state, size, vkCode);
}

int SdlPlatform::JoyNumDevs() { return impl_->joysticks.Count(); }
bool SdlPlatform::JoyGetPos(int id, JoyPos& pos) { return impl_->joysticks.Position(id, pos); }
bool SdlPlatform::JoyGetCaps(int id, JoyCaps& caps) { return impl_->joysticks.Caps(id, caps); }

void SdlPlatform::PlayWave(const std::filesystem::path& file) {
    if (impl_->audio.Tried()) {
        impl_->audio.Play(file);
    } else {
        impl_->pendingWave = file;  // the last wave asked for before the sound is open plays then
    }
}

// No music is ever opened, so the close and status commands have nothing to act on.
void SdlPlatform::MusicCommand(const std::string&) {}

void SdlPlatform::SetVolume(int percent, bool muted) { impl_->audio.SetGain(VolumeGain({percent, muted})); }

void SdlPlatform::ShowFrame(const Image& mscreen) { impl_->screen.TakeFrame(mscreen); }
void SdlPlatform::SetCaption(const std::string& utf8) { impl_->screen.SetCaption(utf8); }
// The client area lies below the menu bar, so the window is taller by the bar; the window is the
// client area times the window preset.
void SdlPlatform::SetClientSize(int width, int height) {
    impl_->clientW = width;
    impl_->clientH = height;
    impl_->clientSized = true;
    impl_->SizeWindow();
}
void SdlPlatform::SetFullScreen(bool fullScreen) {
    impl_->fullScreen = fullScreen;
    impl_->screen.SetFullScreen(fullScreen);
    impl_->PlaceScreen();  // full screen the bar lies over the picture, not above it
    impl_->barChanged = true;
}
void SdlPlatform::CentreWindow() { impl_->screen.Centre(); }
void SdlPlatform::SetScreenOrigin(int x, int y) {
    impl_->originX = x;
    impl_->originY = y;
    impl_->PlaceScreen();
}
void SdlPlatform::ShowCursor(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    if (show == impl_->cursorShown) return;
    impl_->cursorShown = show;
    impl_->barChanged = true;
    impl_->screen.Invalidate();  // in full screen the bar comes or goes with the pointer
}
void SdlPlatform::ShowWindow() { impl_->screen.Show(); }
// Everything outside MSCREEN is painted black at every present.
void SdlPlatform::ClearWindowBackground() { impl_->screen.Invalidate(); }
bool SdlPlatform::EnumDisplayMode(int index, DisplayModeRecord& mode) {
    return impl_->screen.EnumDisplayMode(index, mode);
}
void SdlPlatform::ChangeDisplayMode(const DisplayModeRecord* mode) { impl_->screen.RequestDisplayMode(mode); }
// A window already sized takes the new preset at once, where it stands; a full-screen one on its
// return to the window.
void SdlPlatform::SetWindowScale(int scale) {
    impl_->windowScale = scale >= MinWindowScale && scale <= MaxWindowScale ? scale : MinWindowScale;
    if (impl_->clientSized && !impl_->fullScreen) impl_->SizeWindow();
}

void SdlPlatform::SetMenuChecked(MenuItem item, int index, bool checked) {
    if (impl_->bar.SetChecked(item, index, checked)) impl_->barChanged = true;
}
void SdlPlatform::SetMenuEnabled(MenuItem item, bool enabled) {
    if (impl_->bar.SetEnabled(item, enabled)) impl_->barChanged = true;
}
void SdlPlatform::SetMenuVisible(MenuItem item, bool visible) {
    if (impl_->bar.SetVisible(item, visible)) impl_->barChanged = true;
}

// Without ImGui (it could not start) there is nothing to answer with: the box is cancelled.
std::optional<std::string> SdlPlatform::InputBox(const std::string& prompt, const std::string& title,
                                                 const std::string& defaultText) {
    if (!impl_->gui.IsOpen()) return std::nullopt;
    sdl::InputDialog box(prompt, title, defaultText);
    impl_->RunDialog(box);
    if (impl_->dialogState != sdl::DialogState::Ok) return std::nullopt;
    return box.Text();
}

void SdlPlatform::MessageBox(const std::string& text) {
    if (!impl_->gui.IsOpen()) return;
    sdl::MessageDialog box(text);
    impl_->RunDialog(box);
}

void SdlPlatform::LeaveWithin(uint32_t ms) { sdl::LeaveWithin(ms); }

std::filesystem::path SdlPlatform::ProgramFolder() { return impl_->folder; }
std::filesystem::path SdlPlatform::DataFolder() { return impl_->paths.DataFolder; }
std::filesystem::path SdlPlatform::WaveFolder() { return impl_->paths.WaveFolder; }
FontRasterizer& SdlPlatform::Font() { return impl_->Font(); }

SDL_Window* SdlPlatform::Window() const { return impl_->screen.Window(); }
SDL_Renderer* SdlPlatform::Renderer() const { return impl_->screen.Renderer(); }
int SdlPlatform::FramesPresented() const { return impl_->screen.Presents(); }
int64_t SdlPlatform::WindowPixelsPut() const { return impl_->screen.PixelsPut(); }
int SdlPlatform::MenuBarHeight() const { return impl_->gui.IsOpen() ? sdl::MenuBar::Height : 0; }
bool SdlPlatform::MenuChecked(MenuItem item, int index) const { return impl_->bar.Checked(item, index); }
bool SdlPlatform::MenuEnabled(MenuItem item) const { return impl_->bar.Enabled(item); }
bool SdlPlatform::MenuVisible(MenuItem item) const { return impl_->bar.Visible(item); }
bool SdlPlatform::ReadWindowPixels(Image& out) const { return impl_->screen.ReadPixels(out); }
bool SdlPlatform::AudioOpen() const { return impl_->audio.IsOpen(); }
uint32_t SdlPlatform::QueuedAudioBytes() const { return impl_->audio.QueuedBytes(); }
int SdlPlatform::WindowScale() const { return impl_->windowScale; }
int SdlPlatform::FittedWindowScale() const { return impl_->fittedScale; }
PixelRect SdlPlatform::PictureRect() const { return impl_->screen.PictureRect(); }

}  // namespace nova
