#include "platform/sdl/sdl_screen.h"

#include <stdexcept>

namespace nova::sdl {

namespace {
// 0x00RRGGBB in native byte order: the surfaces' own pixel form, uploaded without conversion.
constexpr Uint32 FramePixelFormat = SDL_PIXELFORMAT_RGB888;
// How long a window just centred waits for its window manager to say how big its frame is.
constexpr Uint32 FrameExtentsWaitMs = 2000;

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
    // OpenGL drawn by the processor (Mesa's llvmpipe, as under Xvfb or without a graphics
    // driver) costs several ms of processor time for every present; SDL's own software
    // renderer writing straight to the X window costs well under one.
    if (renderer_ != nullptr && RendersOnTheProcessor() && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr) {
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        renderer_ = nullptr;
        window_ = nullptr;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        OpenWindow(width, height, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
}

void SdlScreen::OpenWindow(int width, int height, Uint32 rendererFlags) {
    window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    // No vsync: the frame loop paces itself.
    renderer_ = SDL_CreateRenderer(window_, -1, rendererFlags);
}

// True when the renderer is OpenGL carried out in software.
bool SdlScreen::RendersOnTheProcessor() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || info.name == nullptr) return false;
    const std::string name = info.name;
    if (name.rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return false;
    constexpr unsigned int GlRenderer = 0x1F01;
    const unsigned char* text = getString(GlRenderer);
    if (text == nullptr) return false;
    const std::string gl = reinterpret_cast<const char*>(text);
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (gl.find(soft) != std::string::npos) return true;
    }
    return false;
}

void SdlScreen::TakeFrame(const Image& frame) {
    frame_.Width = frame.Width;
    frame_.Height = frame.Height;
    frame_.Pixels.assign(frame.Pixels.begin(), frame.Pixels.end());
    frameNew_ = true;
}

void SdlScreen::LoseTexture() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    frameNew_ = !frame_.Empty();
    repaint_ = true;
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
    return SDL_UpdateTexture(texture_, nullptr, frame_.Pixels.data(), frame_.Width * 4) == 0;
}

bool SdlScreen::Present() {
    if (renderer_ == nullptr) return false;
    if (frameNew_ && !frame_.Empty() && Upload()) {
        frameNew_ = false;
        repaint_ = true;
    }
    if (!repaint_) return false;
    // A hidden or minimised window keeps its repaint for when it shows again.
    if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0) return false;
    repaint_ = false;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_ != nullptr) {
        const PixelRect r = PictureRect();
        const SDL_Rect to{r.X, r.Y, r.W, r.H};
        if (r.W > 0 && r.H > 0) SDL_RenderCopy(renderer_, texture_, nullptr, &to);
    }
    if (overlay_) overlay_();
    SDL_RenderPresent(renderer_);
    ++presents_;
    return true;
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
    repaint_ = true;
}

void SdlScreen::SetCaption(const std::string& utf8) { SDL_SetWindowTitle(window_, utf8.c_str()); }

void SdlScreen::Show() {
    SDL_ShowWindow(window_);
    repaint_ = true;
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
    repaint_ = true;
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
