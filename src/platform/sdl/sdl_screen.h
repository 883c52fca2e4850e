#pragma once
// The game's window: MSCREEN drawn on black at the largest whole multiple of the game's client
// area that fits the window, windowed or full screen.
#include <SDL.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/put_rects.h"
#include "platform/scaling.h"
#include "platform/sdl/sdl_pacing.h"
#include "render/image.h"

namespace nova::sdl {

// What an overlay (the menu bar, a menu, a dialog) drew over the window's pixels.
struct OverlayDrawn {
    bool onPicture = false;  // over the picture: it has to be put back whole at the next present
    bool beyondPicture = false;  // a menu or dialog, which may reach past it: all painted anew then
    int topRows = 0;         // rows at the top of the window drawn anew (the bar above the picture)
};

class SdlScreen {
public:
    SdlScreen() = default;
    ~SdlScreen();  // leaves full screen, then destroys texture, renderer and window
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    // The window is made hidden, with a client area of `width` by `height`, drawn by the
    // graphics card where there is one; throws when SDL can give no renderer at all.
    void Create(int width, int height);
    SDL_Window* Window() const { return window_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    // The connection to the X server a wait watches; no socket on other displays.
    const DisplayLink& DisplayConnection() const { return display_; }

    // Keeps a copy of a finished frame; it reaches the window at the next Present, whole.
    void TakeFrame(const Image& frame);
    // Resized, shown, a new layout: paint again, the black around the picture too.
    void Invalidate() {
        repaint_ = true;
        directClean_ = false;
    }
    // The display lost what the window showed (exposed): hand it all the window's pixels again.
    void Expose() {
        repaint_ = true;
        exposed_ = true;
    }
    // The overlay looks different: present again; only what it drew is put anew.
    void Redraw() { repaint_ = true; }
    // Drawn over the picture at every present (the menu bar and dialogs); says what it drew.
    // It is told whether the window's pixels outside the picture are as the last present left
    // them (the frame went straight into them, over nothing the overlay drew): what it drew
    // there then still shows.
    void SetOverlay(std::function<OverlayDrawn(bool outsideKept)> draw) { overlay_ = std::move(draw); }
    void LoseTexture();                     // the renderer lost its textures: make them anew
    // Uploads a new frame and presents, only when there is a new frame or a repaint is due.
    bool Present();
    int Presents() const { return presents_; }
    // Window pixels the last present handed to the display (the whole window after a change
    // of layout; on the texture path always the whole window).
    int64_t PixelsPut() const { return pixelsPut_; }
    bool ReadPixels(Image& out);  // the window as last presented (software renderer)

    // The game's client area (`clientW` by `clientH`) with MSCREEN at `originX`, `originY` in
    // it, fitted to the window below its top `topInset` rows (the menu bar).
    void SetLayout(int clientW, int clientH, int originX, int originY, int topInset);
    PixelRect PictureRect() const;  // where MSCREEN is drawn in the window now, in pixels
    void SetClientSize(int width, int height);  // pixels inside the frame
    void AllowResizing(int minWidth, int minHeight);
    PixelRect UsableDesktop() const;
    FrameBorders Borders() const;  // all 0 while the window manager has not said
    void SetCaption(const std::string& utf8);
    void Show();
    void Centre();
    // A window manager tells the frame's size only once it has framed the window (after it is
    // shown, or back from full screen): the centring is done again then, once.
    void FinishCentring();
    void SetFullScreen(bool fullScreen);
    bool FullScreen() const { return fullScreen_; }
    bool EnumDisplayMode(int index, DisplayModeRecord& mode) const;
    void RequestDisplayMode(const DisplayModeRecord* mode);

private:
    void OpenWindow(int width, int height, Uint32 rendererFlags);
    bool RendersOnTheProcessor() const;
    void ApplyFullScreen();
    bool Upload();
    SDL_Surface* DirectSurface(int& scale);
    void CopyFrameInto(SDL_Surface* surface, bool whole, int scale);
    void PutWholeWindow();
    void NoteChangedRows(const Image& next);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    Image frame_;
    bool frameNew_ = false, repaint_ = true, textureStale_ = false;
    bool softwareRenderer_ = false;
    DisplayLink display_;
    // The window's pixels the frame was last put into straight, and whether the black around
    // the picture is painted there.
    SDL_Surface* directSurface_ = nullptr;
    bool directClean_ = false;
    int directScale_ = 1;  // the picture's scale in those pixels
    bool overlayOnPicture_ = false;  // the last present drew a menu, a dialog or the bar on it
    bool overlayBeyond_ = false;     // ... a menu or a dialog, maybe past the picture's edges
    bool exposed_ = false;
    // pixels: the game's client area, where MSCREEN sits in it, and the rows above it (the bar)
    int clientW_ = 480, clientH_ = 499, originX_ = 0, originY_ = 0, topInset_ = 0;
    bool fullScreen_ = false;
    std::optional<SDL_DisplayMode> requested_;  // the mode to switch to for full screen
    Uint32 centreUntil_ = 0;  // SDL ticks: until then a frame that turns up re-centres the window
    int presents_ = 0;
    int64_t pixelsPut_ = 0;
    std::function<OverlayDrawn(bool)> overlay_;
    // Where the frame in the window's pixels may differ from frame_, per row as in the drawing
    // record (render/damage.h), or everywhere.
    std::vector<uint32_t> changedRows_;
    bool changedAll_ = true;
    // The frame the window's pixels show (where no overlay drew since): the last one put there.
    Image shown_;
    std::vector<RowSpan> putSpans_;  // per frame row: the stretch put into the window's pixels
    std::vector<PutRect> putRects_;  // window pixels changed by the frame this present
    std::vector<SDL_Rect> sdlRects_;
};

}  // namespace nova::sdl
