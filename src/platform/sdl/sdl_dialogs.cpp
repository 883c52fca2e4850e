/*
 * Builds the two modal boxes afresh in each ImGui frame and reports whether they are still open.
 * The caller runs Build once a frame until it returns something other than Open. BeginBox opens
 * the popup on the first call and latches `opened`, so a later call that finds no popup knows the
 * box was dismissed. Cancel only sets a flag, which the next Build turns into a result before
 * touching ImGui.
 */
#include "platform/sdl/sdl_dialogs.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>

namespace nova::sdl {

namespace {
constexpr const char* OkCaption = "OK";
constexpr const char* CancelCaption = "キャンセル";
constexpr float ButtonWidth = 88.0f;  // pixels
constexpr ImGuiWindowFlags BoxFlags =
    ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoCollapse;

bool KeyPressed(SDL_Scancode key) { return ImGui::IsKeyPressed(key, false); }
bool EnterPressed() { return KeyPressed(SDL_SCANCODE_RETURN) || KeyPressed(SDL_SCANCODE_KP_ENTER); }

// The modal box opens in its first frame; returns false once ImGui no longer shows it.
bool BeginBox(const char* title, bool& opened, bool& keepOpen, float cx, float cy) {
    // Opening again in every frame would bring back a box the user had just closed.
    if (!opened) {
        ImGui::OpenPopup(title);
        opened = true;
    }
    ImGui::SetNextWindowPos(ImVec2(cx, cy), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    return ImGui::BeginPopupModal(title, &keepOpen, BoxFlags);
}

// The buttons sit at the bottom right, as in a desktop dialog.
void AlignButtonsRight(int buttons) {
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Two buttons with a spacing of 12 take 88 * 2 + 12 = 188 pixels.
    const float width = ButtonWidth * static_cast<float>(buttons) + spacing * static_cast<float>(buttons - 1);
    const float x = ImGui::GetWindowContentRegionMax().x - width;
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), x));
}
}  // namespace

InputDialog::InputDialog(std::string prompt, std::string title, const std::string& defaultText)
    : prompt_(std::move(prompt)), title_(std::move(title)) {
    // Takes at most 255 bytes; copy adds no terminator, so the array's zeroed last byte ends the
    // text.
    defaultText.copy(text_.data(), text_.size() - 1);
}

DialogState InputDialog::Build(float cx, float cy) {
    if (cancelled_) return DialogState::Cancelled;
    bool keepOpen = true;
    // Read before BeginBox sets `opened_`, or the first frame could not be told from later ones.
    const bool firstFrame = !opened_;
    // ImGui hides what follows ## but keeps it in the id, so even an empty title gives a usable
    // one.
    const std::string id = title_ + "##input";
    if (!BeginBox(id.c_str(), opened_, keepOpen, cx, cy)) {
        return opened_ && !firstFrame ? DialogState::Cancelled : DialogState::Open;
    }
    DialogState state = DialogState::Open;
    ImGui::TextUnformatted(prompt_.c_str());
    ImGui::Spacing();
    // The default text comes selected, so typing replaces it.
    if (firstFrame) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(std::max(ImGui::CalcTextSize(prompt_.c_str()).x, 300.0f));
    if (ImGui::InputText("##answer", text_.data(), text_.size(),
                         ImGuiInputTextFlags_AutoSelectAll | ImGuiInputTextFlags_EnterReturnsTrue)) {
        state = DialogState::Ok;
    }
    ImGui::Spacing();
    AlignButtonsRight(2);
    if (ImGui::Button(OkCaption, ImVec2(ButtonWidth, 0))) state = DialogState::Ok;
    ImGui::SameLine();
    if (ImGui::Button(CancelCaption, ImVec2(ButtonWidth, 0))) state = DialogState::Cancelled;
    if (EnterPressed() && state == DialogState::Open) state = DialogState::Ok;
    // Comes last, so Esc or the close button wins over an OK in the same frame.
    if (KeyPressed(SDL_SCANCODE_ESCAPE) || !keepOpen) state = DialogState::Cancelled;
    if (state != DialogState::Open) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return state;
}

// Every way out gives Ok, Cancel() included.
DialogState MessageDialog::Build(float cx, float cy) {
    if (closed_) return DialogState::Ok;
    bool keepOpen = true;
    const bool firstFrame = !opened_;
    if (!BeginBox("NOVA RAY##message", opened_, keepOpen, cx, cy)) {
        return opened_ && !firstFrame ? DialogState::Ok : DialogState::Open;
    }
    DialogState state = DialogState::Open;
    ImGui::Dummy(ImVec2(0, 4));
    ImGui::TextUnformatted(text_.c_str());
    ImGui::Dummy(ImVec2(0, 8));
    AlignButtonsRight(1);
    if (ImGui::Button(OkCaption, ImVec2(ButtonWidth, 0))) state = DialogState::Ok;
    // The key press that brought the box up may still count in its first frame and would close it
    // at once.
    if (!firstFrame && (EnterPressed() || KeyPressed(SDL_SCANCODE_ESCAPE) || KeyPressed(SDL_SCANCODE_SPACE)))
        state = DialogState::Ok;
    if (!keepOpen) state = DialogState::Ok;
    if (state != DialogState::Open) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return state;
}

// The third entry repeats the visible part of the message box's title; keep the two alike.
std::array<const char*, 3> DialogButtonCaptions() { return {OkCaption, CancelCaption, "NOVA RAY"}; }

}  // namespace nova::sdl
