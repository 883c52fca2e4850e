#pragma once
// The window's menu bar: its items left to right with their captions, their checked, enabled
// and shown states, and how it is laid out in an ImGui frame.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace nova::sdl {

struct MenuChoice {
    MenuItem item;
    int index;
};

class MenuBar {
public:
    static constexpr float FontPx = 14.0f;  // the menu font's em height
    static constexpr int Height = 20;       // pixels: the font and 3 pixels above and below

    MenuBar();

    // Each returns true when the state really changed (the bar must be drawn again).
    bool SetChecked(MenuItem item, int index, bool checked);  // LVLA 0..2, CHTY 0..1; others ignored
    bool SetEnabled(MenuItem item, bool enabled);
    bool SetVisible(MenuItem item, bool visible);
    bool Checked(MenuItem item, int index) const;
    bool Enabled(MenuItem item) const;
    bool Visible(MenuItem item) const;

    // Lays the bar out in the current ImGui frame; the item the player chose in it, if any.
    std::optional<MenuChoice> Build();
    bool Pulled() const { return pulled_; }  // a drop-down was open at the end of the last Build
    void CloseDropDowns() { closeRequested_ = true; }  // at the next Build (Esc)

    static std::vector<std::string> Captions();  // every text the bar can show

private:
    static constexpr int Items = 9;
    std::array<bool, Items> enabled_{}, visible_{};
    std::array<bool, 3> difficultyChecked_{};
    std::array<bool, 2> chargeTypeChecked_{};
    bool pulled_ = false, closeRequested_ = false;
};

}  // namespace nova::sdl
