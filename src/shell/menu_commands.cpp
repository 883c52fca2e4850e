// What each item of the menu bar does. The settings items change the live values only; they
// reach option.dat when the game is left through QuitGame or the window's close.
#include "shell/menu_commands.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/frontend.h"
#include "game/game.h"
#include "shell/shell.h"

namespace nova {

namespace {
constexpr const char* FrameWaitPrompt = "ウェイトの値を入力してください (0 ～ 100) ";
constexpr const char* FrameWaitTitle = "ウェイト設定";
constexpr const char* FrameWaitOutOfRange = "1 ～　100 の値を入力してください";
constexpr const char* ChargePrompt = "溜め数値を入力してください (10 ～ 30) ";
constexpr const char* ChargeTitle = "溜め数値";
constexpr const char* DialogDefault = "30";  // always 30, whatever the current value
constexpr int16_t FrameWaitMax = 100, ChargeFramesMin = 10, ChargeFramesMax = 30;  // ms, frames
constexpr int DifficultyItems = 3, ChargeTypeItems = 2;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Makes `index` live and the only checked item of its array: the live value may have been
// changed elsewhere (the option screen's LEVEL), so no other mark may stay behind.
void MoveCheck(Game& g, MenuItem item, int items, int16_t& live, int index) {
    if (index < 0 || index >= items) return;
    live = static_cast<int16_t>(index);
    CheckOnlyItem(g, item, items, index);
}

// The number the player typed; Cancel gives nothing, an answer without a number gives 0.
std::optional<double> AskForNumber(Game& g, const char* prompt, const char* title) {
    const std::optional<std::string> answer = g.platform.InputBox(prompt, title, DialogDefault);
    if (!answer) return std::nullopt;
    return LeadingNumber(*answer);
}

// Halves go to the even neighbour (2.5 gives 2, 3.5 gives 4), as every float-to-int in the game.
double RoundHalfEven(double v) { return std::nearbyint(v); }

void SetFrameWait(Game& g) {
    // Cancel keeps the frame wait as it was (only an OK without a number means 0).
    if (const auto v = AskForNumber(g, FrameWaitPrompt, FrameWaitTitle)) {
        if (*v < 0 || *v > FrameWaitMax) {
            g.platform.MessageBox(FrameWaitOutOfRange);
        } else {
            g.FrameWait = static_cast<int16_t>(RoundHalfEven(*v));  // the range is checked before rounding
        }
    }
    g.platform.SetCaption("NOVA RAY: " + std::to_string(g.FrameWait) + " fps");
}

void SetChargeFrames(Game& g) {
    const auto answer = AskForNumber(g, ChargePrompt, ChargeTitle);
    if (!answer) return;  // Cancel: unchanged
    // A number that does not fit 16 bits leaves the old value, which the clamp then keeps.
    const double v = RoundHalfEven(*answer);
    if (v >= INT16_MIN && v <= INT16_MAX) g.ChargeFrames = static_cast<int16_t>(v);
    if (g.ChargeFrames < ChargeFramesMin) g.ChargeFrames = ChargeFramesMin;
    if (g.ChargeFrames > ChargeFramesMax) g.ChargeFrames = ChargeFramesMax;
}
}  // namespace

void CheckOnlyItem(Game& g, MenuItem item, int items, int index) {
    for (int i = 0; i < items; ++i) g.platform.SetMenuChecked(item, i, i == index);
}

double LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    }
    if (digits == 0) return 0.0;
    // An exponent counts only when digits follow it: "5e" is 5.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    // Only the checked characters reach strtod, so no hexadecimal, "inf" or "nan" gets through.
    const std::string number(text.substr(start, i - start));
    return std::strtod(number.c_str(), nullptr);
}

void RunMenuCommand(Game& g, MenuItem item, int index) {
    switch (item) {
        case MenuItem::LVLA: MoveCheck(g, MenuItem::LVLA, DifficultyItems, g.Difficulty, index); break;
        case MenuItem::CHTY: MoveCheck(g, MenuItem::CHTY, ChargeTypeItems, g.ChargeType, index); break;
        case MenuItem::WAITSET: SetFrameWait(g); break;
        case MenuItem::OPMCH: SetChargeFrames(g); break;
        case MenuItem::SCRENNOPI:
            g.Options[opt::Windowed] = static_cast<int16_t>(1 - g.Options[opt::Windowed]);
            SetDisplayMode(g, g.Options[opt::Windowed]);
            break;
        case MenuItem::RSET: ReturnToTitle(g); break;  // the game is abandoned without a ranking entry
        case MenuItem::QUIT: QuitGame(g); break;
        default: break;  // the two submenus only open
    }
}

}  // namespace nova
