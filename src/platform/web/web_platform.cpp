#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/font.h"
#include "platform/interval_timer.h"
#include "platform/sound.h"
#include "render/damage.h"

// The page's side of the door lives in web/page.js as the object NovaPage; these calls are its
// whole interface. Texts cross as UTF-8.
// clang-format off
EM_JS(double, nova_now, (), { return performance.now(); });
EM_JS(int, nova_next_event, (int* out), {
    const e = NovaPage.events.shift();
    if (!e) return 0;
    HEAP32[out >> 2] = e[1] | 0;
    HEAP32[(out >> 2) + 1] = e[2] | 0;
    return e[0];
});
EM_JS(int, nova_menu_open, (), { return NovaPage.menuOpen() ? 1 : 0; });
EM_ASYNC_JS(void, nova_idle, (double ms), { await NovaPage.idle(ms); });
EM_JS(int, nova_key_held, (int vk), { return NovaPage.keyHeld(vk) ? 1 : 0; });
EM_JS(void, nova_play_wave, (const char* name), { NovaPage.playWave(UTF8ToString(name)); });
EM_JS(void, nova_sound_shape, (double fadeMs, double edgeMs, double volumeMs), {
    NovaPage.soundShape(fadeMs, edgeMs, volumeMs);
});
EM_JS(void, nova_set_volume, (double gain, int percent, int muted), { NovaPage.setVolume(gain, percent, muted !== 0); });
// `bands` holds `count` pairs of rows [from, to) that differ from what the canvas shows.
EM_JS(void, nova_present, (const uint8_t* rgba, int width, int height, int x, int y, const int* bands, int count), {
    NovaPage.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height, x, y,
                     Array.from(HEAP32.subarray(bands >> 2, (bands >> 2) + count * 2)));
});
EM_JS(void, nova_set_caption, (const char* text), { NovaPage.setCaption(UTF8ToString(text)); });
EM_JS(void, nova_set_client_size, (int width, int height), { NovaPage.setClientSize(width, height); });
EM_JS(void, nova_set_full_screen, (int on), { NovaPage.setFullScreen(on !== 0); });
EM_JS(void, nova_show_cursor, (int show), { NovaPage.showCursor(show !== 0); });
EM_JS(void, nova_show_window, (), { NovaPage.showWindow(); });
EM_JS(void, nova_clear_background, (), { NovaPage.clearBackground(); });
EM_JS(void, nova_menu_checked, (int item, int index, int on), { NovaPage.menuChecked(item, index, on !== 0); });
EM_JS(void, nova_menu_enabled, (int item, int on), { NovaPage.menuEnabled(item, on !== 0); });
EM_JS(void, nova_menu_visible, (int item, int on), { NovaPage.menuVisible(item, on !== 0); });
EM_ASYNC_JS(char*, nova_input_box, (const char* prompt, const char* title, const char* text), {
    const answer = await NovaPage.inputBox(UTF8ToString(prompt), UTF8ToString(title), UTF8ToString(text));
    if (answer === null) return 0;  // cancelled
    const size = lengthBytesUTF8(answer) + 1;
    const out = _malloc(size);
    stringToUTF8(answer, out, size);
    return out;
});
EM_ASYNC_JS(void, nova_message_box, (const char* text), { await NovaPage.messageBox(UTF8ToString(text)); });
// The browser's gamepads (web/gamepad.js): how many are connected, and one's stick and buttons.
EM_JS(int, nova_pad_count, (), { return NovaPads.count(); });
EM_JS(int, nova_pad_read, (int id, int* out), {
    const p = NovaPads.read(id);
    if (!p) return 0;
    HEAP32[out >> 2] = p[0];
    HEAP32[(out >> 2) + 1] = p[1];
    HEAP32[(out >> 2) + 2] = p[2];
    return 1;
});
EM_JS(int, nova_screen_size, (int* out), {
    HEAP32[out >> 2] = screen.width | 0;
    HEAP32[(out >> 2) + 1] = screen.height | 0;
    return 1;
});
// clang-format on

namespace nova {

namespace {
constexpr uint32_t Timer1PeriodMs = 1000;
// The page must get the processor back this often even when the game runs unpaced (a frame
// wait of 0), or it could neither paint nor hear a key.
constexpr double LongestRunMs = 16;
constexpr const char* ProgramFolderPath = "/nova";

// What the page queues for the game (web/page.js uses the same numbers).
enum Event { NoEvent = 0, KeyDown = 1, KeyUp = 2, Menu = 3, FocusLost = 4 };

uint32_t Millis() { return static_cast<uint32_t>(static_cast<uint64_t>(nova_now())); }

// A pixel as the canvas holds it: bytes R, G, B, A in memory (the game's are 0x00RRGGBB).
constexpr uint32_t CanvasPixel(uint32_t p) {
    return 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

// Brings out[from, to) up to date with the game's pixels; true where any of them changed. One
// pass that compares what it converts, so an unchanged stretch costs no more than a changed one.
bool ConvertRun(uint32_t* out, const uint32_t* in, std::size_t from, std::size_t to) {
    uint32_t differ = 0;
    for (std::size_t x = from; x < to; ++x) {
        const uint32_t c = CanvasPixel(in[x]);
        differ |= out[x] ^ c;
        out[x] = c;
    }
    return differ != 0;
}

// The same for the 16-pixel chunks of a row whose bits are set, a run of neighbours at a time.
bool ConvertChunks(uint32_t* out, const uint32_t* in, uint32_t chunks, std::size_t width) {
    constexpr auto chunk = static_cast<std::size_t>(DrawAccess::ChunkPixels);
    bool changed = false;
    while (chunks != 0) {
        const int first = std::countr_zero(chunks);
        const int count = std::countr_one(chunks >> first);
        chunks = first + count >= 32 ? 0u : chunks & ~(((1u << count) - 1u) << first);
        const std::size_t from = static_cast<std::size_t>(first) * chunk;
        const std::size_t to = std::min(width, static_cast<std::size_t>(first + count) * chunk);
        if (from < to && ConvertRun(out, in, from, to)) changed = true;
    }
    return changed;
}

}  // namespace

struct WebPlatform::Impl {
    MessageSink* sink = nullptr;
    IntervalTimer timer1{Timer1PeriodMs};
    FontRasterizer font;
    std::vector<uint32_t> rgba;  // the last frame shown, as the canvas wants it (CanvasPixel)
    Image shown;                // the same frame as the game drew it (shares the game's pixels)
    std::vector<int> bands;     // rows [from, to) of rgba the canvas does not show yet
    std::vector<uint32_t> mayDiffer;  // per row, the chunks that may differ from `shown`
    int width = 0, height = 0;
    bool frameNew = false, repaint = false;
    int originX = 0, originY = 0;
    double lastYield = 0;  // performance.now() when the page last had the processor

    void Sleep(double ms) {
        nova_idle(ms);
        lastYield = nova_now();
    }
    void Deliver(int kind, int a, int b) {
        if (sink == nullptr) return;
        switch (kind) {
            case KeyDown: sink->OnKeyDown(a); break;
            case KeyUp: sink->OnKeyUp(a); break;
            case Menu: sink->OnMenu(static_cast<MenuItem>(a), b); break;
            case FocusLost: sink->OnFocusLost(); break;
            default: break;
        }
    }
    void DeliverQueued() {
        int args[2] = {0, 0};
        while (const int kind = nova_next_event(args)) Deliver(kind, args[0], args[1]);
    }
    void Present() {
        if (!(frameNew || repaint) || rgba.empty()) return;
        if (repaint) bands = {0, height};  // the canvas was cleared or moved: all of it again
        nova_present(reinterpret_cast<const uint8_t*>(rgba.data()), width, height, originX, originY, bands.data(),
                     static_cast<int>(bands.size() / 2));
        bands.clear();
        frameNew = repaint = false;
    }
    void NoteBand(int from, int to) {
        if (!bands.empty() && bands.back() == from) bands.back() = to;
        else if (bands.size() >= static_cast<std::size_t>(height)) bands = {0, height};  // frames not yet put
        else bands.insert(bands.end(), {from, to});
    }
    // Only the rows that differ from the frame before are put on the canvas. The drawing record
    // says where both frames are black, or hold the same texts (most of a frame, as a rule); the
    // rest is turned into the canvas's form and compared with what the canvas shows.
    void TakeFrame(const Image& next);
};

WebPlatform::WebPlatform() : impl_(std::make_unique<Impl>()) {
    // The page hands one effect over to the next the way the desktop's mixer does.
    nova_sound_shape(voice::HandOverFadeMs, voice::EdgeRampMs, voice::VolumeRampMs);
    impl_->timer1.Start(Millis());
    impl_->lastYield = nova_now();
}

WebPlatform::~WebPlatform() = default;

uint32_t WebPlatform::Clock() { return Millis(); }

void WebPlatform::SetMessageSink(MessageSink* sink) { impl_->sink = sink; }

void WebPlatform::ProcessMessages() {
    Impl& m = *impl_;
    m.DeliverQueued();
    // An open menu holds the game still, as a window's menu does; the choice made in it is
    // handled before the game goes on.
    if (nova_menu_open() != 0) {
        m.Present();
        while (nova_menu_open() != 0) {
            m.Sleep(50);
            m.DeliverQueued();
        }
    }
    if (m.timer1.Due(Millis()) && m.sink != nullptr) m.sink->OnTimer();
    m.Present();
    if (nova_now() - m.lastYield > LongestRunMs) {
        m.Sleep(0);
        m.DeliverQueued();
    }
}

// The page wakes it early when an event arrives.
void WebPlatform::Idle(uint32_t ms) { impl_->Sleep(ms); }

bool WebPlatform::KeyHeld(int vkCode) { return nova_key_held(vkCode) != 0; }

// Gamepads through the browser's Gamepad API: id n is the n-th pad connected, its stick on
// 0..65535 as the desktop reads one, its buttons numbered as the desktop numbers a known pad's.
int WebPlatform::JoyNumDevs() { return nova_pad_count(); }
bool WebPlatform::JoyGetPos(int id, JoyPos& pos) {
    int read[3] = {0, 0, 0};
    if (nova_pad_read(id, read) == 0) return false;
    pos.X = read[0];
    pos.Y = read[1];
    pos.Z = 0;
    pos.Buttons = static_cast<uint32_t>(read[2]);
    return true;
}
bool WebPlatform::JoyGetCaps(int id, JoyCaps& caps) {
    int read[3] = {0, 0, 0};
    if (nova_pad_read(id, read) == 0) return false;
    caps = JoyCaps{0, 65535, 0, 65535};
    return true;
}

// Only the game's own waves (d/sNN.wav beside the program) are packed; any other file is silent.
void WebPlatform::PlayWave(const std::filesystem::path& file) {
    if (file.parent_path() != ProgramFolder() / "d") return;
    nova_play_wave(file.filename().string().c_str());
}

void WebPlatform::MusicCommand(const std::string&) {}

void WebPlatform::SetVolume(int percent, bool muted) {
    nova_set_volume(VolumeGain({percent, muted}), percent, muted ? 1 : 0);
}

void WebPlatform::Impl::TakeFrame(const Image& next) {
    const bool sameSize = next.Width == width && next.Height == height && !rgba.empty();
    const std::size_t w = static_cast<std::size_t>(next.Width);
    if (!sameSize) {
        rgba.assign(w * static_cast<std::size_t>(next.Height), 0);
        width = next.Width;
        height = next.Height;
        bands.clear();
    }
    // Black in both frames, or the same group of texts drawn alike: the canvas shows it already.
    mayDiffer.assign(static_cast<std::size_t>(next.Height), sameSize ? 0u : ~0u);
    if (sameSize) DrawAccess::NoteChangedChunks(shown, next, mayDiffer);
    const uint32_t* now = std::as_const(next).Pixels.data();
    for (int y = 0; y < next.Height; ++y) {
        const uint32_t chunks = mayDiffer[static_cast<std::size_t>(y)];
        if (chunks == 0) continue;
        const std::size_t row = static_cast<std::size_t>(y) * w;
        const bool changed = chunks == ~0u || w > static_cast<std::size_t>(DrawAccess::MaxTrackedWidth)
                                 ? ConvertRun(rgba.data() + row, now + row, 0, w)
                                 : ConvertChunks(rgba.data() + row, now + row, chunks, w);
        if (changed || !sameSize) NoteBand(y, y + 1);
    }
    shown = next;
    frameNew = true;
}

void WebPlatform::ShowFrame(const Image& mscreen) { impl_->TakeFrame(mscreen); }

void WebPlatform::SetCaption(const std::string& utf8) { nova_set_caption(utf8.c_str()); }
void WebPlatform::SetClientSize(int width, int height) {
    nova_set_client_size(width, height);
    impl_->repaint = true;
}
void WebPlatform::SetFullScreen(bool fullScreen) {
    nova_set_full_screen(fullScreen ? 1 : 0);
    impl_->repaint = true;
}
void WebPlatform::CentreWindow() {}
void WebPlatform::SetScreenOrigin(int x, int y) {
    impl_->originX = x;
    impl_->originY = y;
    impl_->repaint = true;
}
void WebPlatform::ShowCursor(bool show) { nova_show_cursor(show ? 1 : 0); }
void WebPlatform::ShowWindow() { nova_show_window(); }
void WebPlatform::ClearWindowBackground() {
    nova_clear_background();
    impl_->repaint = true;
}

// One mode: the screen as it is. A page cannot change the display's mode; full screen shows the
// 640x480 picture scaled instead.
bool WebPlatform::EnumDisplayMode(int index, DisplayModeRecord& mode) {
    if (index != 0) return false;
    int size[2] = {0, 0};
    nova_screen_size(size);
    mode.BitsPerPel = 32;
    mode.PelsWidth = size[0];
    mode.PelsHeight = size[1];
    return true;
}
void WebPlatform::ChangeDisplayMode(const DisplayModeRecord*) {}

void WebPlatform::SetMenuChecked(MenuItem item, int index, bool checked) {
    nova_menu_checked(static_cast<int>(item), index, checked ? 1 : 0);
}
void WebPlatform::SetMenuEnabled(MenuItem item, bool enabled) {
    nova_menu_enabled(static_cast<int>(item), enabled ? 1 : 0);
}
void WebPlatform::SetMenuVisible(MenuItem item, bool visible) {
    nova_menu_visible(static_cast<int>(item), visible ? 1 : 0);
}

std::optional<std::string> WebPlatform::InputBox(const std::string& prompt, const std::string& title,
                                                 const std::string& defaultText) {
    impl_->Present();
    char* answer = nova_input_box(prompt.c_str(), title.c_str(), defaultText.c_str());
    impl_->lastYield = nova_now();
    if (answer == nullptr) return std::nullopt;  // cancelled: the value stays as it was
    std::string out = answer;
    std::free(answer);
    return out;
}

void WebPlatform::MessageBox(const std::string& text) {
    impl_->Present();
    nova_message_box(text.c_str());
    impl_->lastYield = nova_now();
}

std::filesystem::path WebPlatform::ProgramFolder() { return ProgramFolderPath; }
std::filesystem::path WebPlatform::PackFolder() { return "/nova/pack"; }
FontRasterizer& WebPlatform::Font() { return impl_->font; }

}  // namespace nova
