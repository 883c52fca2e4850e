#pragma once
// Dear ImGui on the window's SDL renderer: one context, its font atlas built from the game's own
// face, and frames that are run only when asked (never on a loop of their own).
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct ImFontAtlas;

namespace nova::sdl {

struct AtlasDeleter {
    void operator()(ImFontAtlas* atlas) const;
};
using MenuAtlas = std::unique_ptr<ImFontAtlas, AtlasDeleter>;

class ImGuiLayer {
public:
    // The menus' glyphs at `fontPx` from `fontFile`: every character of `texts` (the strings the
    // menus and dialogs can show) beside ASCII, for typing; ImGui's own ASCII face when the file
    // cannot be used. Needs no window and no ImGui context, so it can be made on another thread
    // while the window opens, as long as no context is created meanwhile.
    static MenuAtlas BuildAtlas(const std::string& fontFile, float fontPx, const std::vector<std::string>& texts);

    ImGuiLayer() = default;
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // False when ImGui could not start; the window then has no menu.
    bool Open(SDL_Window* window, SDL_Renderer* renderer, MenuAtlas atlas);
    bool IsOpen() const { return open_; }

    // Hands one event to ImGui. Mouse and keyboard events count as input.
    bool Feed(const SDL_Event& e);
    // Runs one frame filled by `build`; true when it looks different from the frame before.
    bool Frame(const std::function<void()>& build);
    void Draw();               // the last frame, onto the renderer
    // The last frame's top `height` rows (the bar alone, no drop-down or dialog open), kept as
    // a picture of their own and drawn again only when the frame changed: presenting a new game
    // frame then costs one small copy.
    // `stillShown`: the window still shows the strip put there last time; it is put there
    // again only when it has changed. True when it drew.
    bool DrawStrip(int width, int height, bool stillShown);
    void LoseDeviceObjects();  // the renderer dropped its textures: make the font texture anew
    bool MouseHeld() const;

private:
    bool open_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* strip_ = nullptr;
    int stripWidth_ = 0, stripHeight_ = 0;
    bool stripStale_ = true;
    MenuAtlas atlas_;  // the context's font atlas, owned here
    uint64_t lastLook_ = 0;
    bool pointerInside_ = false;  // by the window's enter and leave events
};

}  // namespace nova::sdl
