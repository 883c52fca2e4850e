#pragma once
// The two modal dialogs of the window, laid out in ImGui frames over the picture: the text-input
// box (prompt, default text selected, OK and Cancel) and the message box (text and OK).
#include <array>
#include <optional>
#include <string>

namespace nova::sdl {

enum class DialogState { Open, Ok, Cancelled };

class Dialog {
public:
    virtual ~Dialog() = default;
    // Lays the dialog out in the current ImGui frame, centred on (centreX, centreY).
    virtual DialogState Build(float centreX, float centreY) = 0;
    virtual void Cancel() = 0;  // Esc, the box's close button, or the window going away
};

class InputDialog : public Dialog {
public:
    InputDialog(std::string prompt, std::string title, const std::string& defaultText);
    DialogState Build(float centreX, float centreY) override;
    void Cancel() override { cancelled_ = true; }
    std::string Text() const { return text_.data(); }

private:
    std::string prompt_, title_;
    std::array<char, 256> text_{};
    bool opened_ = false, cancelled_ = false;
};

class MessageDialog : public Dialog {
public:
    explicit MessageDialog(std::string text) : text_(std::move(text)) {}
    DialogState Build(float centreX, float centreY) override;
    void Cancel() override { closed_ = true; }

private:
    std::string text_;
    bool opened_ = false, closed_ = false;
};

// Every fixed text the dialogs show themselves (their buttons), for the font's glyphs.
std::array<const char*, 3> DialogButtonCaptions();

}  // namespace nova::sdl
