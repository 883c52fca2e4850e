#pragma once
// The game's window: MSCREEN drawn unscaled at its origin on black, windowed or full screen.
#include <SDL.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "render/image.h"

namespace nova::sdl {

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

    // Keeps a copy of a finished frame; it reaches the window at the next Present, whole.
    void TakeFrame(const Image& frame);
    void Invalidate() { repaint_ = true; }  // exposed, resized, shown: paint again
    // Drawn over the picture at every present (the menu bar and dialogs).
    void SetOverlay(std::function<void()> draw) { overlay_ = std::move(draw); }
    void LoseTexture();                     // the renderer lost its textures: make them anew
    // Uploads a new frame and presents, only when there is a new frame or a repaint is due.
    bool Present();
    int Presents() const { return presents_; }
    bool ReadPixels(Image& out);  // the window as last presented (software renderer)

    void SetOrigin(int x, int y);
    void SetClientSize(int width, int height);
    void SetCaption(const std::string& utf8);
    void Show();
    void Centre();
    void SetFullScreen(bool fullScreen);
    bool FullScreen() const { return fullScreen_; }
    bool EnumDisplayMode(int index, DisplayModeRecord& mode) const;
    void RequestDisplayMode(const DisplayModeRecord* mode);

private:
    void OpenWindow(int width, int height, Uint32 rendererFlags);
    bool RendersOnTheProcessor() const;
    void ApplyFullScreen();
    bool Upload();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    Image frame_;
    bool frameNew_ = false, repaint_ = true;
    int originX_ = 0, originY_ = 0;  // pixels, where MSCREEN sits in the client area
    bool fullScreen_ = false;
    std::optional<SDL_DisplayMode> requested_;  // the mode to switch to for full screen
    int presents_ = 0;
    std::function<void()> overlay_;
};

}  // namespace nova::sdl
