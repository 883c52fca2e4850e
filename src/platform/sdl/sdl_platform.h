#pragma once
// The platform door on SDL2: window with its menu bar and dialogs (Dear ImGui), keyboard state,
// joystick, audio and SDL's millisecond clock.
// One SdlPlatform at a time per process: it starts SDL and shuts it down again.
#include <memory>

#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/scaling.h"

struct SDL_Window;
struct SDL_Renderer;

namespace nova {

// How the program asks for the platform to start.
struct SdlStart {
    GamePaths Paths;       // where the files are; left empty, everything is in `d` beside the program
    bool Verbose = false;  // SDL's own log messages go to the terminal
};

// Whether SDL and the libraries under it may print what they report (missing sound cards,
// driver messages) and the game names its renderer; off by default, on with NOVA_VERBOSE=1 in
// the environment. Set before making the SdlPlatform.
void SetSdlVerbose(bool verbose);

class SdlPlatform : public Platform {
public:
    // Throws std::runtime_error, naming the cause, when no display can be reached or no window
    // can be opened.
    explicit SdlPlatform(const SdlStart& start = {});
    ~SdlPlatform() override;
    // The game has ended: from now on the process ends within `ms`, however the shutdown goes.
    static void LeaveWithin(uint32_t ms);
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    uint32_t Clock() override;
    void SetMessageSink(MessageSink* sink) override;
    void ProcessMessages() override;
    void Idle(uint32_t ms) override;
    bool KeyHeld(int vkCode) override;
    int JoyNumDevs() override;
    bool JoyGetPos(int id, JoyPos& pos) override;
    bool JoyGetCaps(int id, JoyCaps& caps) override;
    void PlayWave(const std::filesystem::path& file) override;
    void MusicCommand(const std::string& command) override;
    void SetVolume(int percent, bool muted) override;
    void ShowFrame(const Image& mscreen) override;
    void SetCaption(const std::string& utf8) override;
    void SetClientSize(int width, int height) override;
    void SetFullScreen(bool fullScreen) override;
    void CentreWindow() override;
    void SetScreenOrigin(int x, int y) override;
    void ShowCursor(bool show) override;
    void ShowWindow() override;
    void ClearWindowBackground() override;
    bool EnumDisplayMode(int index, DisplayModeRecord& mode) override;
    void ChangeDisplayMode(const DisplayModeRecord* mode) override;
    void SetWindowScale(int scale) override;
    void SetMenuChecked(MenuItem item, int index, bool checked) override;
    void SetMenuEnabled(MenuItem item, bool enabled) override;
    void SetMenuVisible(MenuItem item, bool visible) override;
    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
    void MessageBox(const std::string& text) override;
    std::filesystem::path ProgramFolder() override;
    std::filesystem::path DataFolder() override;
    std::filesystem::path WaveFolder() override;
    FontRasterizer& Font() override;

    // --- for the menu layer, tests and tools ---
    SDL_Window* Window() const;
    SDL_Renderer* Renderer() const;
    int FramesPresented() const;              // presents so far: one per new frame or repaint
    int64_t WindowPixelsPut() const;          // pixels the last present handed to the display
    int MenuBarHeight() const;                // pixels above the client area (0: no menu bar)
    bool MenuChecked(MenuItem item, int index) const;
    bool MenuEnabled(MenuItem item) const;
    bool MenuVisible(MenuItem item) const;
    bool ReadWindowPixels(Image& out) const;  // the client area as last presented
    bool AudioOpen() const;
    uint32_t QueuedAudioBytes() const;        // sound still waiting to be played
    int WindowScale() const;                  // the preset last asked for (1..4)
    int FittedWindowScale() const;            // the preset the window was last sized to
    PixelRect PictureRect() const;            // where MSCREEN is drawn in the window now

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace nova
