#pragma once
// The platform door in a web browser: the page's canvas, its key listeners, Web Audio, the HTML
// menu bar and dialogs, and the saves in the browser's storage (IndexedDB behind /nova/d).
//
// The game's loops stay as they are: Idle sleeps through the browser's event loop (Asyncify), so
// BusyWait, the name entry and the dialogs wait without blocking the page.
#include <memory>

#include "platform/platform.h"

namespace nova {

class WebPlatform : public Platform {
public:
    WebPlatform();
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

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
    void SetMenuChecked(MenuItem item, int index, bool checked) override;
    void SetMenuEnabled(MenuItem item, bool enabled) override;
    void SetMenuVisible(MenuItem item, bool visible) override;
    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
    void MessageBox(const std::string& text) override;
    std::filesystem::path ProgramFolder() override;
    FontRasterizer& Font() override;

    // Where the packed waves and the font are (read-only, beside the program folder's `d`).
    static std::filesystem::path PackFolder();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace nova
