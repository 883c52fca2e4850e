#include "platform/sdl/sdl_screen.h"

#include <SDL_syswm.h>

#include "platform/sdl/sdl_icon.h"
#include "platform/sdl/sdl_x11_put.h"
#include "render/damage.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <stdexcept>

namespace nova::sdl {

namespace {
// 0x00RRGGBB in native byte order: the surfaces' own pixel form, uploaded without conversion.
constexpr Uint32 FramePixelFormat = SDL_PIXELFORMAT_RGB888;
// How long a window just centred waits for its window manager to say how big its frame is.
constexpr Uint32 FrameExtentsWaitMs = 2000;

#if defined(SDL_VIDEO_DRIVER_X11)
DisplayLink XDisplayLink(SDL_Window* window);
#endif

Uint32 PixelFormatForBits(int bits) {
    switch (bits) {
        case 32: return SDL_PIXELFORMAT_RGB888;
        case 24: return SDL_PIXELFORMAT_RGB24;
        case 16: return SDL_PIXELFORMAT_RGB565;
        default: return SDL_PIXELFORMAT_UNKNOWN;  // any: the desktop's
    }
}
}  // namespace

SdlScreen::~SdlScreen() {
    if (window_ != nullptr && fullScreen_) SDL_SetWindowFullscreen(window_, 0);
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

void SdlScreen::Create(int width, int height) {
    OpenWindow(width, height, SDL_RENDERER_ACCELERATED);
    if (renderer_ == nullptr) {
        // No accelerated renderer after all: draw on the processor, straight into the window.
        if (SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION) == nullptr)
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    SDL_RendererInfo info{};
    softwareRenderer_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    display_ = XDisplayLink(window_);
#endif
}

// The window, then the one renderer that suits the display: decided before any renderer is
// opened, since an OpenGL renderer opened only to be looked at leaves its driver's libraries
// and threads in the process (under Mesa's llvmpipe about 75 MB and 30 threads) for good.
// `SDL_RENDER_DRIVER` names the renderer outright.
void SdlScreen::OpenWindow(int width, int height, Uint32 rendererFlags) {
    window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    SetShipIcon(window_);  // without it the window manager shows its default
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool named = asked != nullptr && *asked != '\0';
    const bool software = named ? SDL_strcasecmp(asked, "software") == 0 : RendersOnTheProcessor();
    if (software) {
        // SDL's software renderer draws into the window's own pixels, put to the X window
        // directly; left to itself, SDL would carry those pixels there through OpenGL.
        if (SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION) == nullptr)
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        rendererFlags = SDL_RENDERER_SOFTWARE;
    }
#ifdef _WIN32
    // Direct3D 11 before SDL's first choice, Direct3D 9, which now and then left the menu bar's
    // picture black (seen under Wine); the others remain if it cannot start.
    for (int i = 0; !named && !software && renderer_ == nullptr && i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcmp(info.name, "direct3d11") == 0)
            renderer_ = SDL_CreateRenderer(window_, i, rendererFlags);
    }
    if (renderer_ != nullptr) return;
#endif
    // No vsync: the frame loop paces itself.
    renderer_ = SDL_CreateRenderer(window_, -1, rendererFlags);
}

namespace {
// Mesa told outright to draw on the processor.
bool MesaAskedForSoftware() {
    const char* always = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
    if (always != nullptr && *always != '\0' && SDL_strcmp(always, "0") != 0) return true;
    const char* gallium = SDL_getenv("GALLIUM_DRIVER");
    return gallium != nullptr &&
           (SDL_strcmp(gallium, "llvmpipe") == 0 || SDL_strcmp(gallium, "softpipe") == 0 ||
            SDL_strcmp(gallium, "swr") == 0);
}

#if defined(SDL_VIDEO_DRIVER_X11)
// True when the X server offers direct rendering (DRI3 or DRI2): without it, as on Xvfb or a
// display reached over the network, OpenGL can only run on the processor. Asked on SDL's own
// connection, one round trip; Xlib is already in the process, loaded by SDL.
bool XServerRendersDirectly(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (xlib == nullptr) return true;
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<QueryExtension>(SDL_LoadFunction(xlib, "XQueryExtension"));
    bool direct = true;
    if (query != nullptr) {
        int opcode = 0, event = 0, error = 0;
        direct = query(info.info.x11.display, "DRI3", &opcode, &event, &error) != 0 ||
                 query(info.info.x11.display, "DRI2", &opcode, &event, &error) != 0;
    }
    SDL_UnloadObject(xlib);
    return direct;
}

// The connection's socket, and Xlib's count of events it has read and not yet handed on (a
// look at its queue, no round trip), asked of Xlib the way above. Xlib stays loaded with SDL,
// which the count relies on.
DisplayLink XDisplayLink(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (xlib == nullptr) return {};
    using ConnectionNumber = int (*)(Display*);
    using EventsQueued = int (*)(Display*, int);
    auto number = reinterpret_cast<ConnectionNumber>(SDL_LoadFunction(xlib, "XConnectionNumber"));
    static EventsQueued eventsQueued = nullptr;
    eventsQueued = reinterpret_cast<EventsQueued>(SDL_LoadFunction(xlib, "XEventsQueued"));
    DisplayLink link;
    link.connection = info.info.x11.display;
    link.fd = number != nullptr ? number(info.info.x11.display) : -1;
    if (eventsQueued != nullptr) {
        // QueuedAlready: count only, read nothing.
        link.queued = [](void* display) { return eventsQueued(static_cast<Display*>(display), QueuedAlready); };
    }
    SDL_UnloadObject(xlib);
    return link;
}
#endif
}  // namespace

namespace {

// Puts `n` pixels of the frame into the window's shared pixels. Plain stores: streaming ones
// (which skip the fetch of each line the X server read) measured slower side by side on the
// title, the stretches there being a star's chunk here and another there.
void PutStretch(uint32_t* to, const uint32_t* from, int n) {
    std::memcpy(to, from, static_cast<std::size_t>(n) * 4);
}

// Pixels [x0, x1) of one frame row into the window's pixels at `to`, each a `Scale` by `Scale`
// square: the first window row is written pixel by pixel, the others copied from it.
template <int Scale>
void PutScaledStretch(uint8_t* to, int pitch, const uint32_t* row, int x0, int x1) {
    auto* out = reinterpret_cast<uint32_t*>(to) + static_cast<std::ptrdiff_t>(x0) * Scale;
    for (int x = x0; x < x1; ++x)
        for (int k = 0; k < Scale; ++k) *out++ = row[x];
    const auto* first = to + static_cast<std::ptrdiff_t>(x0) * Scale * 4;
    const auto bytes = static_cast<std::size_t>(x1 - x0) * Scale * 4;
    for (int k = 1; k < Scale; ++k) std::memcpy(to + static_cast<std::ptrdiff_t>(k) * pitch + (first - to), first, bytes);
}

void PutAnyScale(uint8_t* to, int pitch, const uint32_t* row, int x0, int x1, int scale) {
    auto* out = reinterpret_cast<uint32_t*>(to) + static_cast<std::ptrdiff_t>(x0) * scale;
    for (int x = x0; x < x1; ++x)
        for (int k = 0; k < scale; ++k) *out++ = row[x];
    const auto offset = static_cast<std::ptrdiff_t>(x0) * scale * 4;
    const auto bytes = static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(scale) * 4;
    for (int k = 1; k < scale; ++k) std::memcpy(to + static_cast<std::ptrdiff_t>(k) * pitch + offset, to + offset, bytes);
}

// One stretch of a frame row into the window's pixels at the picture's whole-number scale.
void PutRowStretch(uint8_t* to, int pitch, const uint32_t* row, int x0, int x1, int scale) {
    switch (scale) {
        case 1: PutStretch(reinterpret_cast<uint32_t*>(to) + x0, row + x0, x1 - x0); break;
        case 2: PutScaledStretch<2>(to, pitch, row, x0, x1); break;
        case 3: PutScaledStretch<3>(to, pitch, row, x0, x1); break;
        default: PutAnyScale(to, pitch, row, x0, x1, scale); break;
    }
}

}  // namespace

// True when OpenGL on this display would be carried out by the processor; asked of the display
// and of Mesa's settings, without opening OpenGL. Displays other than X keep SDL's own choice.
bool SdlScreen::RendersOnTheProcessor() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return true;
    if (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0) return true;
    if (SDL_strcmp(driver, "x11") != 0) return false;
    if (MesaAskedForSoftware()) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
    return !XServerRendersDirectly(window_);
#else
    return false;
#endif
}

// A copy of a picture shares its pixels until either side draws, so keeping the frame costs
// nothing; what it changes is noted from the drawing record of the old frame and the new.
void SdlScreen::TakeFrame(const Image& frame) {
    NoteChangedRows(frame);
    frame_ = frame;
    frameNew_ = true;
}

void SdlScreen::NoteChangedRows(const Image& next) {
    if (changedAll_) return;
    if (next.Width != frame_.Width || next.Height != frame_.Height ||
        changedRows_.size() != static_cast<std::size_t>(next.Height)) {
        changedAll_ = true;
        return;
    }
    // Where both frames hold only the same group of texts, the window already shows it.
    DrawAccess::NoteChangedChunks(frame_, next, changedRows_);
}

void SdlScreen::LoseTexture() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    textureStale_ = true;
    repaint_ = true;
    directClean_ = false;
}

bool SdlScreen::Upload() {
    int w = 0, h = 0;
    if (texture_ != nullptr) SDL_QueryTexture(texture_, nullptr, nullptr, &w, &h);
    if (texture_ == nullptr || w != frame_.Width || h != frame_.Height) {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, FramePixelFormat, SDL_TEXTUREACCESS_STREAMING, frame_.Width,
                                     frame_.Height);
        if (texture_ == nullptr) return false;
        // Every pixel becomes a sharp square at any whole scale: the renderer does the scaling.
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    }
    return SDL_UpdateTexture(texture_, nullptr, std::as_const(frame_).Pixels.data(), frame_.Width * 4) == 0;
}

bool SdlScreen::Present() {
    if (renderer_ == nullptr) return false;
    if (frameNew_) {
        frameNew_ = false;
        textureStale_ = true;
        repaint_ = true;
    }
    if (!repaint_) return false;
    // A hidden or minimised window keeps its repaint for when it shows again.
    if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0) return false;
    repaint_ = false;
    int scale = 1;
    SDL_Surface* surface = DirectSurface(scale);
    ++presents_;
    if (surface == nullptr) {
        // The texture is brought up to date only when it is drawn from; the renderer scales.
        if (textureStale_ && !frame_.Empty() && Upload()) textureStale_ = false;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (texture_ != nullptr) {
            const PixelRect r = PictureRect();
            const SDL_Rect to{r.X, r.Y, r.W, r.H};
            if (r.W > 0 && r.H > 0) SDL_RenderCopy(renderer_, texture_, nullptr, &to);
        }
        overlayOnPicture_ = overlay_ && overlay_(false).onPicture;
        overlayBeyond_ = false;
        exposed_ = false;
        PutWholeWindow();
        directClean_ = false;  // the renderer painted the window's pixels: put whole next time
        return true;
    }
    // The black around the picture stays as it was painted until the window's pixels are made
    // anew (a new size, a new layout, a new scale).
    const bool fresh = surface != directSurface_ || !directClean_ || scale != directScale_ || overlayBeyond_;
    const bool outsideKept = !fresh && !overlayOnPicture_;
    if (fresh) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderFlush(renderer_);
        directSurface_ = surface;
        directScale_ = scale;
        directClean_ = true;
    }
    CopyFrameInto(surface, fresh || overlayOnPicture_, scale);
    const OverlayDrawn drawn = overlay_ ? overlay_(outsideKept) : OverlayDrawn{};
    overlayOnPicture_ = drawn.onPicture;
    overlayBeyond_ = drawn.beyondPicture;
    if (fresh || drawn.onPicture || exposed_) {
        exposed_ = false;
        PutWholeWindow();
        return true;
    }
    // Only what changed goes to the display: the frame's changed rows and a bar drawn anew.
    if (drawn.topRows > 0) putRects_.push_back({0, 0, surface->w, std::min(drawn.topRows, surface->h)});
    SDL_RenderFlush(renderer_);
    sdlRects_.clear();
    pixelsPut_ = 0;
    for (const PutRect& r : putRects_) {
        sdlRects_.push_back({r.X, r.Y, r.W, r.H});
        pixelsPut_ += static_cast<int64_t>(r.W) * r.H;
    }
    if (!sdlRects_.empty()) {
        const PutWithoutRoundTrip noWait;  // the changed rows only: see sdl_x11_put.h
        SDL_UpdateWindowSurfaceRects(window_, sdlRects_.data(), static_cast<int>(sdlRects_.size()));
    }
    return true;
}

void SdlScreen::PutWholeWindow() {
    SDL_RenderPresent(renderer_);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    pixelsPut_ = static_cast<int64_t>(w) * h;
}

// The window's own pixels, when the frame can be put into them as it is: SDL's software
// renderer draws there, the picture is shown at a whole multiple of its size (`scale`), and
// the pixels are 0x00RRGGBB in 32 bits. Otherwise nothing, and the frame goes through a texture.
SDL_Surface* SdlScreen::DirectSurface(int& scale) {
    if (!softwareRenderer_ || frame_.Empty()) return nullptr;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->format == nullptr || surface->format->BytesPerPixel != 4 ||
        surface->format->Rmask != 0xFF0000u || surface->format->Gmask != 0xFF00u || surface->format->Bmask != 0xFFu)
        return nullptr;
    const PixelRect r = PictureRect();
    if (r.W <= 0 || r.W % frame_.Width != 0) return nullptr;
    scale = r.W / frame_.Width;
    if (r.H != frame_.Height * scale || r.X < 0 || r.Y < 0 || r.X + r.W > surface->w || r.Y + r.H > surface->h)
        return nullptr;
    return surface;
}

// Only the parts of rows that may have changed since the frame was last put there, scaled to
// the picture's size, unless the window's pixels are new or something else was drawn over the
// picture. Leaves in putRects_ the window's rectangles that changed.
void SdlScreen::CopyFrameInto(SDL_Surface* surface, bool whole, int scale) {
    const PixelRect r = PictureRect();
    putRects_.clear();
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const int w = frame_.Width;
    whole = whole || changedAll_ || changedRows_.size() != static_cast<std::size_t>(frame_.Height);
    auto* first = static_cast<uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(r.Y) * surface->pitch +
                  static_cast<std::ptrdiff_t>(r.X) * 4;
    const uint32_t* from = std::as_const(frame_).Pixels.data();  // read only: the frame's record stays
    putSpans_.assign(static_cast<std::size_t>(frame_.Height), RowSpan{});
    // What the window's pixels show now, pixel for pixel, where nothing else was drawn since.
    const bool shownKnown = scale > 1 && !whole && shown_.Width == w && shown_.Height == frame_.Height;
    const uint32_t* shown = shownKnown ? std::as_const(shown_).Pixels.data() : nullptr;
    // Rows changed from end to end at 1x, where the window's rows follow one another as the
    // frame's do (a window as wide as the picture), go in one copy.
    const bool rowsFollow = scale == 1 && surface->pitch == w * 4;
    const int chunks = (w + DrawAccess::ChunkPixels - 1) / DrawAccess::ChunkPixels;
    const uint32_t allChunks = chunks >= 32 ? ~0u : (1u << chunks) - 1u;
    for (int y = 0; y < frame_.Height; ++y) {
        if (!whole && changedRows_[static_cast<std::size_t>(y)] == 0) continue;  // most rows, most frames
        uint8_t* to = first + static_cast<std::ptrdiff_t>(y) * scale * surface->pitch;
        const uint32_t* row = from + static_cast<std::ptrdiff_t>(y) * w;
        if (rowsFollow) {
            int end = y;
            while (end < frame_.Height && (whole || (changedRows_[static_cast<std::size_t>(end)] & allChunks) == allChunks))
                putSpans_[static_cast<std::size_t>(end++)] = {0, w};
            if (end > y) {
                std::memcpy(to, row, static_cast<std::size_t>(end - y) * static_cast<std::size_t>(w) * 4);
                y = end - 1;
                continue;
            }
        }
        if (whole) {
            if (scale == 1) std::memcpy(to, row, static_cast<std::size_t>(w) * 4);
            else PutRowStretch(to, surface->pitch, row, 0, w, scale);
            continue;
        }
        RowSpan& span = putSpans_[static_cast<std::size_t>(y)];
        const uint32_t* shownRow = shown != nullptr ? shown + static_cast<std::ptrdiff_t>(y) * w : nullptr;
        uint32_t bits = changedRows_[static_cast<std::size_t>(y)];
        while (bits != 0) {
            const int c = std::countr_zero(bits);
            const int n = std::countr_one(bits >> c);
            bits = c + n >= 32 ? 0u : bits & (~0u << (c + n));
            const int x0 = c * DrawAccess::ChunkPixels;
            const int x1 = std::min((c + n) * DrawAccess::ChunkPixels, w);
            if (x0 >= x1) continue;
            if (shownRow == nullptr) {
                PutRowStretch(to, surface->pitch, row, x0, x1, scale);
                if (span.X1 <= span.X0) span.X0 = x0;
                span.X1 = x1;
                continue;
            }
            // Scaled, a chunk is several cache lines of the window's pixels per row: the
            // stretch is trimmed at both ends to the pixels that differ from the frame the
            // window shows (a star's chunk to the star), and put in one piece.
            int from = x0, to1 = x1;
            while (from < to1 && row[from] == shownRow[from]) ++from;
            while (to1 > from && row[to1 - 1] == shownRow[to1 - 1]) --to1;
            if (from == to1) continue;
            PutRowStretch(to, surface->pitch, row, from, to1, scale);
            if (span.X1 <= span.X0 || from < span.X0) span.X0 = from;
            span.X1 = std::max(span.X1, to1);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) putRects_.push_back({r.X, r.Y, r.W, r.H});
    else RectsForRowSpans(putSpans_, scale, r.X, r.Y, putRects_);
    changedRows_.assign(static_cast<std::size_t>(frame_.Height), 0);
    changedAll_ = false;
    shown_ = frame_;  // shares the pixels
}

bool SdlScreen::ReadPixels(Image& out) {
    int w = 0, h = 0;
    if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
    out = Image(w, h);
    return SDL_RenderReadPixels(renderer_, nullptr, FramePixelFormat, out.Pixels.data(), w * 4) == 0;
}

void SdlScreen::SetLayout(int clientW, int clientH, int originX, int originY, int topInset) {
    clientW_ = clientW;
    clientH_ = clientH;
    originX_ = originX;
    originY_ = originY;
    topInset_ = topInset;
    repaint_ = true;
    directClean_ = false;
}

PixelRect SdlScreen::PictureRect() const {
    int w = 0, h = 0;
    if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return {};
    const PixelRect fitted = FitClientArea({0, topInset_, w, h - topInset_}, clientW_, clientH_);
    const int size = frame_.Empty() ? SurfaceSize : frame_.Width;
    return PlacePicture(fitted, clientW_, clientH_, originX_, originY_, size);
}

void SdlScreen::AllowResizing(int minWidth, int minHeight) {
    SDL_SetWindowResizable(window_, SDL_TRUE);
    SDL_SetWindowMinimumSize(window_, minWidth, minHeight);
}

PixelRect SdlScreen::UsableDesktop() const {
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0) display = 0;
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(display, &r) != 0 && SDL_GetDisplayBounds(display, &r) != 0) return {};
    return {r.x, r.y, r.w, r.h};
}

FrameBorders SdlScreen::Borders() const {
    FrameBorders b;
    if (SDL_GetWindowBordersSize(window_, &b.Top, &b.Left, &b.Bottom, &b.Right) != 0) return {};
    return b;
}

void SdlScreen::SetClientSize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    Invalidate();
}

void SdlScreen::SetCaption(const std::string& utf8) { SDL_SetWindowTitle(window_, utf8.c_str()); }

void SdlScreen::Show() {
    SDL_ShowWindow(window_);
    Invalidate();
}

// Centred on the desktop's usable area, frame and title bar counted, as far as the window
// manager has told their sizes.
void SdlScreen::Centre() {
    const PixelRect usable = UsableDesktop();
    if (usable.W <= 0 || usable.H <= 0) {
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        return;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const FrameBorders frame = Borders();
    const PixelPoint at = CentredClientOrigin(usable, w, h, frame);
    SDL_SetWindowPosition(window_, at.X, at.Y);
    const bool framed = frame.Top != 0 || frame.Left != 0 || frame.Bottom != 0 || frame.Right != 0;
    centreUntil_ = framed ? 0 : SDL_GetTicks() + FrameExtentsWaitMs;
}

void SdlScreen::FinishCentring() {
    if (centreUntil_ == 0) return;
    if (fullScreen_ || SDL_TICKS_PASSED(SDL_GetTicks(), centreUntil_)) {
        centreUntil_ = 0;
        return;
    }
    const FrameBorders frame = Borders();
    if (frame.Top == 0 && frame.Left == 0 && frame.Bottom == 0 && frame.Right == 0) return;
    Centre();  // the frame is known now: this time the window lands centred, frame and all
}

void SdlScreen::SetFullScreen(bool fullScreen) {
    fullScreen_ = fullScreen;
    ApplyFullScreen();
    Invalidate();
}

// Full screen switches the display to the requested mode when it has exactly that size;
// otherwise the window covers the desktop as it is (and at worst is only maximised).
// Failures are not reported: the game goes on as it is.
void SdlScreen::ApplyFullScreen() {
    if (!fullScreen_) {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_RestoreWindow(window_);
        return;
    }
    if (requested_) {
        int display = SDL_GetWindowDisplayIndex(window_);
        if (display < 0) display = 0;
        SDL_DisplayMode closest{};
        if (SDL_GetClosestDisplayMode(display, &*requested_, &closest) != nullptr && closest.w == requested_->w &&
            closest.h == requested_->h && SDL_SetWindowDisplayMode(window_, &closest) == 0 &&
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0) {
            return;
        }
    }
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) return;
    SDL_MaximizeWindow(window_);
}

bool SdlScreen::EnumDisplayMode(int index, DisplayModeRecord& mode) const {
    SDL_DisplayMode m{};
    if (index < 0 || SDL_GetDisplayMode(0, index, &m) != 0) return false;
    // A 32-bit display mode is XRGB: SDL counts it as 24 bits of colour in 4 bytes.
    mode.BitsPerPel = SDL_BYTESPERPIXEL(m.format) == 4 ? 32 : static_cast<int32_t>(SDL_BITSPERPIXEL(m.format));
    mode.PelsWidth = m.w;
    mode.PelsHeight = m.h;
    return true;
}

void SdlScreen::RequestDisplayMode(const DisplayModeRecord* mode) {
    if (mode == nullptr) {
        requested_.reset();
    } else {
        requested_ = SDL_DisplayMode{PixelFormatForBits(mode->BitsPerPel), mode->PelsWidth, mode->PelsHeight, 0,
                                     nullptr};
    }
    // Already full screen: take the new mode (or the desktop's) at once.
    if (fullScreen_) ApplyFullScreen();
}

}  // namespace nova::sdl
