#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <time.h>

#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/font.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_joysticks.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_pacing.h"
#include "platform/sdl/sdl_screen.h"

namespace nova {

namespace {
constexpr uint32_t Timer1PeriodMs = 1000;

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

// The one line the player sees when the window cannot be opened.
std::string NoDisplayMessage() {
    const char* display = SDL_getenv("DISPLAY");
    if (display != nullptr && *display != '\0')
        return std::string("cannot reach the display DISPLAY=") + display + " to open the game's window on";
    return "no display to open the game's window on (DISPLAY is not set)";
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
    // Made at the first text: finding the face through fontconfig takes tens of ms, and the
    // opening shows no text, so the first picture need not wait for it.
    std::unique_ptr<FontRasterizer> font;
    MessageSink* sink = nullptr;
    bool verbose = false;
    sdl::IntervalTimer timer1{Timer1PeriodMs};
    std::filesystem::path folder;
    // The menu bar is drawn by a later layer; until then its state is only kept here.
    std::map<std::pair<MenuItem, int>, bool> menuChecked;
    std::map<MenuItem, bool> menuEnabled, menuVisible;

    std::optional<std::filesystem::path> pendingWave;

    void Handle(const SDL_Event& e);
    void OpenAudioAfterFirstFrame();
};

void SetSdlVerbose(bool verbose) { verboseAsked = verbose; }

SdlPlatform::SdlPlatform() : impl_(std::make_unique<Impl>()) {
    // Joysticks are read when the game asks (JoyGetPos); left to update themselves, they would
    // turn every wait for events into polling.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    // The stick is read as it is, whichever window has the keyboard focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const bool verbose = impl_->verbose = Verbose();
    if (verbose) SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
    else SkipUnreachableWayland();
    const bool driverNamed = EnvSet("SDL_VIDEODRIVER");
    // No SDL timers are used (the clock is SDL_GetTicks), so SDL's timer thread is not started.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        if (!driverNamed) {
            if (verbose) SDL_Log("SDL: %s", SDL_GetError());
            throw std::runtime_error(NoDisplayMessage());
        }
        throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
    }
    impl_->session.started = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverNamed && driver != nullptr && ShowsNothing(driver)) throw std::runtime_error(NoDisplayMessage());
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) SDL_JoystickEventState(SDL_IGNORE);
    impl_->screen.Create(480, 499);
    if (verbose) {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(impl_->screen.Renderer(), &info) == 0)
            SDL_Log("novaray: video driver %s, renderer %s", driver != nullptr ? driver : "?", info.name);
    }
    // Looking for a sound card can take a tenth of a second (PulseAudio, then ALSA): unless a
    // driver is named, it waits until the first picture is up (OpenAudioAfterFirstFrame).
    if (EnvSet("SDL_AUDIODRIVER")) impl_->audio.Open(verbose);
    impl_->folder = BaseFolder();
    impl_->timer1.Start(SDL_GetTicks());
}

SdlPlatform::~SdlPlatform() = default;

uint32_t SdlPlatform::Clock() { return SDL_GetTicks(); }

void SdlPlatform::SetMessageSink(MessageSink* sink) { impl_->sink = sink; }

void SdlPlatform::Impl::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            if (sink != nullptr) sink->OnClose();  // leaves by GameQuit
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (const int vk = sdl::FunctionKeyCode(e.key.keysym.scancode); vk != 0 && sink != nullptr) {
                // Auto-repeat comes as further key-downs, each one a command of its own.
                if (e.type == SDL_KEYDOWN) sink->OnKeyDown(vk); else sink->OnKeyUp(vk);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                    screen.Invalidate();
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
            screen.Invalidate();
            break;
        case SDL_RENDER_DEVICE_RESET:
            screen.LoseTexture();
            break;
        default:
            break;
    }
}

void SdlPlatform::ProcessMessages() {
    // Each event is taken off the queue before it is handled, so a close that leaves by
    // GameQuit leaves the rest queued and nothing half done. Events are taken with PeepEvents,
    // not PollEvent, which stops early at a marker that an earlier wait may have queued.
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) impl_->Handle(e);
    if (impl_->timer1.Due(SDL_GetTicks()) && impl_->sink != nullptr) impl_->sink->OnTimer();
    if (impl_->screen.Present() && impl_->screen.Presents() == 1) impl_->OpenAudioAfterFirstFrame();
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

void SdlPlatform::Idle(uint32_t ms) { sdl::IdleFor(ms); }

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

void SdlPlatform::ShowFrame(const Image& mscreen) { impl_->screen.TakeFrame(mscreen); }
void SdlPlatform::SetCaption(const std::string& utf8) { impl_->screen.SetCaption(utf8); }
void SdlPlatform::SetClientSize(int width, int height) { impl_->screen.SetClientSize(width, height); }
void SdlPlatform::SetFullScreen(bool fullScreen) { impl_->screen.SetFullScreen(fullScreen); }
void SdlPlatform::CentreWindow() { impl_->screen.Centre(); }
void SdlPlatform::SetScreenOrigin(int x, int y) { impl_->screen.SetOrigin(x, y); }
void SdlPlatform::ShowCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }
void SdlPlatform::ShowWindow() { impl_->screen.Show(); }
// Everything outside MSCREEN is painted black at every present.
void SdlPlatform::ClearWindowBackground() { impl_->screen.Invalidate(); }
bool SdlPlatform::EnumDisplayMode(int index, DisplayModeRecord& mode) {
    return impl_->screen.EnumDisplayMode(index, mode);
}
void SdlPlatform::ChangeDisplayMode(const DisplayModeRecord* mode) { impl_->screen.RequestDisplayMode(mode); }

void SdlPlatform::SetMenuChecked(MenuItem item, int index, bool checked) {
    impl_->menuChecked[{item, index}] = checked;
}
void SdlPlatform::SetMenuEnabled(MenuItem item, bool enabled) { impl_->menuEnabled[item] = enabled; }
void SdlPlatform::SetMenuVisible(MenuItem item, bool visible) { impl_->menuVisible[item] = visible; }

// The dialogs arrive with the menu bar; until then the input box is cancelled at once and the
// message box shows nothing.
std::string SdlPlatform::InputBox(const std::string&, const std::string&, const std::string&) { return {}; }
void SdlPlatform::MessageBox(const std::string&) {}

std::filesystem::path SdlPlatform::ProgramFolder() { return impl_->folder; }
FontRasterizer& SdlPlatform::Font() {
    if (!impl_->font) impl_->font = std::make_unique<FontRasterizer>();
    return *impl_->font;
}

SDL_Window* SdlPlatform::Window() const { return impl_->screen.Window(); }
SDL_Renderer* SdlPlatform::Renderer() const { return impl_->screen.Renderer(); }
int SdlPlatform::FramesPresented() const { return impl_->screen.Presents(); }
bool SdlPlatform::ReadWindowPixels(Image& out) const { return impl_->screen.ReadPixels(out); }
bool SdlPlatform::AudioOpen() const { return impl_->audio.IsOpen(); }
uint32_t SdlPlatform::QueuedAudioBytes() const { return impl_->audio.QueuedBytes(); }

}  // namespace nova
