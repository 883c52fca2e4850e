#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/font.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_joysticks.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_pacing.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/sdl/sdl_signals.h"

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
    FontRasterizer font;
    MessageSink* sink = nullptr;
    sdl::IntervalTimer timer1{Timer1PeriodMs};
    std::filesystem::path folder;
    GamePaths paths;
    int windowScale = 1;
    // The menu bar is drawn by a later layer; until then its state is only kept here.
    std::map<std::pair<MenuItem, int>, bool> menuChecked;
    std::map<MenuItem, bool> menuEnabled, menuVisible;

    void Handle(const SDL_Event& e);
};

SdlPlatform::SdlPlatform(const SdlStart& start) : impl_(std::make_unique<Impl>()) {
    if (start.Verbose) SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
    // Joysticks are read when the game asks (JoyGetPos); left to update themselves, they would
    // turn every wait for events into polling.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    // The stick is read as it is, whichever window has the keyboard focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) throw std::runtime_error(NoDisplayText(SDL_GetError()));
    impl_->session.started = true;
    // Without any display SDL falls back to drawing nowhere; the game would run unseen. Only a
    // driver asked for by name (the tests ask for "dummy") may do that.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        throw std::runtime_error(NoDisplayText(nullptr));
    }
    impl_->joysticks.Start();
    impl_->screen.Create(480, 499);
    impl_->audio.Open();
    impl_->folder = BaseFolder();
    impl_->paths = start.Paths;
    if (impl_->paths.DataFolder.empty()) impl_->paths.DataFolder = impl_->folder / "d";
    if (impl_->paths.WaveFolder.empty()) impl_->paths.WaveFolder = impl_->folder / "d";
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
    impl_->hangup.Deliver();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) impl_->Handle(e);
    if (impl_->timer1.Due(SDL_GetTicks()) && impl_->sink != nullptr) impl_->sink->OnTimer();
    impl_->screen.Present();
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

void SdlPlatform::PlayWave(const std::filesystem::path& file) { impl_->audio.Play(file); }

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
// Kept for the window's sizing; the window itself is still drawn at 1x.
void SdlPlatform::SetWindowScale(int scale) { impl_->windowScale = scale; }

void SdlPlatform::SetMenuChecked(MenuItem item, int index, bool checked) {
    impl_->menuChecked[{item, index}] = checked;
}
void SdlPlatform::SetMenuEnabled(MenuItem item, bool enabled) { impl_->menuEnabled[item] = enabled; }
void SdlPlatform::SetMenuVisible(MenuItem item, bool visible) { impl_->menuVisible[item] = visible; }

// The dialogs arrive with the menu bar; until then the input box is cancelled at once and the
// message box shows nothing.
std::string SdlPlatform::InputBox(const std::string&, const std::string&, const std::string&) { return {}; }
void SdlPlatform::MessageBox(const std::string&) {}

void SdlPlatform::LeaveWithin(uint32_t ms) { sdl::LeaveWithin(ms); }

std::filesystem::path SdlPlatform::ProgramFolder() { return impl_->folder; }
std::filesystem::path SdlPlatform::DataFolder() { return impl_->paths.DataFolder; }
std::filesystem::path SdlPlatform::WaveFolder() { return impl_->paths.WaveFolder; }
FontRasterizer& SdlPlatform::Font() { return impl_->font; }

SDL_Window* SdlPlatform::Window() const { return impl_->screen.Window(); }
SDL_Renderer* SdlPlatform::Renderer() const { return impl_->screen.Renderer(); }
int SdlPlatform::FramesPresented() const { return impl_->screen.Presents(); }
bool SdlPlatform::ReadWindowPixels(Image& out) const { return impl_->screen.ReadPixels(out); }
bool SdlPlatform::AudioOpen() const { return impl_->audio.IsOpen(); }
uint32_t SdlPlatform::QueuedAudioBytes() const { return impl_->audio.QueuedBytes(); }
int SdlPlatform::WindowScale() const { return impl_->windowScale; }

}  // namespace nova
