/*
 * Keeps the state of the menu bar and lays the bar out from two constant tables, one of drop-downs
 * and one of plain commands. The setters and getters work on arrays that Build reads in each ImGui
 * frame, so a change shows only once another frame is run. Build hands back what the player chose
 * but moves no check mark itself; that takes a later SetChecked call.
 */
#include "platform/sdl/sdl_menu_bar.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace nova::sdl {

namespace {
// `submenu` is the key for the enabled and visible states, `items` the one for check marks and
// reported choices. Only the first `count` captions may be read: the second row ends in a null
// pointer.
struct SubmenuRow {
    MenuItem submenu, items;
    const char* caption;
    std::array<const char*, 3> itemCaptions;
    int count;
};
constexpr std::array<SubmenuRow, 2> Submenus = {{
    {MenuItem::NANID, MenuItem::LVLA, "難易度", {"NORMAL", "HARD", "EXPERT"}, 3},
    {MenuItem::CHTYPE, MenuItem::CHTY, "チャ－ジショット", {"広範囲", "拡散", nullptr}, 2},
}};

struct CommandRow {
    MenuItem item;
    const char* caption;
};
constexpr std::array<CommandRow, 5> Commands = {{
    {MenuItem::WAITSET, "ウェイト"},
    {MenuItem::OPMCH, "溜め数値"},
    {MenuItem::SCRENNOPI, "全画面"},
    {MenuItem::RSET, "リセット"},
    {MenuItem::QUIT, "終了"},
}};

constexpr const char* CheckGutter = "\u3000";  // room on the left of drop-down items for the check mark

int Slot(MenuItem item) { return static_cast<int>(item); }

// A drop-down item with its check mark on the left, as desktop menus have it.
bool CheckItem(const char* caption, bool checked) {
    // The gutter goes in as the item's icon, which ImGui places left of the caption. Selected
    // stays false, or ImGui would add its own mark on the right.
    const bool chosen = ImGui::MenuItemEx(caption, CheckGutter, nullptr, false, true);
    if (checked) {
        // The rectangle is that of the last item submitted, so this must follow MenuItemEx
        // directly. At a 14 pixel font the mark is 9.8 wide and starts 4.9 from the left edge.
        const ImVec2 min = ImGui::GetItemRectMin();
        const float row = ImGui::GetItemRectSize().y;
        const float mark = ImGui::GetFontSize() * 0.7f;
        ImGui::RenderCheckMark(ImGui::GetWindowDrawList(), ImVec2(min.x + mark * 0.5f, min.y + (row - mark) * 0.5f),
                               ImGui::GetColorU32(ImGuiCol_Text), mark);
    }
    return chosen;
}
}  // namespace

MenuBar::MenuBar() {
    enabled_.fill(true);
    visible_.fill(true);
    enabled_[Slot(MenuItem::RSET)] = false;  // nothing to reset before a game starts
    difficultyChecked_[0] = true;
    chargeTypeChecked_[0] = true;
}

// Marks are independent: setting one clears no other. Going from NORMAL to HARD takes two calls,
// index 0 to false and index 1 to true.
bool MenuBar::SetChecked(MenuItem item, int index, bool checked) {
    bool* slot = nullptr;
    // A damaged option.dat can name an item that is not there: then no item changes.
    if (item == MenuItem::LVLA && index >= 0 && index < 3) slot = &difficultyChecked_[index];
    if (item == MenuItem::CHTY && index >= 0 && index < 2) slot = &chargeTypeChecked_[index];
    if (slot == nullptr || *slot == checked) return false;
    *slot = checked;
    return true;
}

bool MenuBar::SetEnabled(MenuItem item, bool enabled) {
    const int i = Slot(item);
    if (i < 0 || i >= Items || enabled_[i] == enabled) return false;
    enabled_[i] = enabled;
    return true;
}

bool MenuBar::SetVisible(MenuItem item, bool visible) {
    const int i = Slot(item);
    if (i < 0 || i >= Items || visible_[i] == visible) return false;
    visible_[i] = visible;
    return true;
}

bool MenuBar::Checked(MenuItem item, int index) const {
    if (item == MenuItem::LVLA && index >= 0 && index < 3) return difficultyChecked_[index];
    if (item == MenuItem::CHTY && index >= 0 && index < 2) return chargeTypeChecked_[index];
    return false;
}

bool MenuBar::Enabled(MenuItem item) const {
    const int i = Slot(item);
    return i >= 0 && i < Items && enabled_[i];
}

bool MenuBar::Visible(MenuItem item) const {
    const int i = Slot(item);
    return i >= 0 && i < Items && visible_[i];
}

std::optional<MenuChoice> MenuBar::Build() {
    std::optional<MenuChoice> choice;
    // Closed before the menus are laid out, so this same frame already shows them shut.
    if (closeRequested_) {
        ImGui::ClosePopupsExceptModals();
        closeRequested_ = false;
    }
    // Captions sit close together, as in a desktop menu bar, so that all seven fit in 480 pixels.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(3, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(7, 4));
    if (!ImGui::BeginMainMenuBar()) {
        // Both pushed styles must come off on this path too, or ImGui's style stack would be left
        // unbalanced.
        ImGui::PopStyleVar(2);
        pulled_ = false;
        return choice;
    }
    for (const auto& row : Submenus) {
        if (!Visible(row.submenu)) continue;
        // The drop-down's own padding is taken when it opens inside BeginMenu.
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(2, 3));
        const bool open = ImGui::BeginMenu(row.caption, Enabled(row.submenu));
        ImGui::PopStyleVar();
        // EndMenu may be called only when BeginMenu returned true.
        if (!open) continue;
        for (int i = 0; i < row.count; ++i) {
            if (CheckItem(row.itemCaptions[static_cast<std::size_t>(i)], Checked(row.items, i))) {
                choice = MenuChoice{row.items, i};
            }
        }
        ImGui::EndMenu();
    }
    for (const auto& row : Commands) {
        if (!Visible(row.item)) continue;
        if (ImGui::MenuItem(row.caption, nullptr, false, Enabled(row.item))) choice = MenuChoice{row.item, 0};
    }
    ImGui::EndMainMenuBar();
    ImGui::PopStyleVar(2);
    // A choice counts as closing the menu at once, even if ImGui still holds its popup open in
    // this frame.
    pulled_ = !choice && ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    return choice;
}

std::vector<std::string> MenuBar::Captions() {
    std::vector<std::string> out;
    for (const auto& row : Submenus) {
        out.emplace_back(row.caption);
        // Stops at `count`, since a string cannot be built from the null caption.
        for (int i = 0; i < row.count; ++i) out.emplace_back(row.itemCaptions[static_cast<std::size_t>(i)]);
    }
    for (const auto& row : Commands) out.emplace_back(row.caption);
    // The gutter is drawn as text, so the font needs its glyph as well.
    out.emplace_back(CheckGutter);
    return out;
}

}  // namespace nova::sdl
