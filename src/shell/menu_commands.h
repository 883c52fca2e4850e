#pragma once
#include <optional>
#include <string_view>

#include "platform/platform.h"

namespace nova {
struct Game;

// The menu bar's handlers: difficulty, charge type, frame wait, charge amount, full screen, reset, quit.
void RunMenuCommand(Game& g, MenuItem item, int index);
// Checks item `index` of an item array of `items` and unchecks every other one.
void CheckOnlyItem(Game& g, MenuItem item, int items, int index);

// The number an answer of the input box starts with: blanks, then an optional sign, digits with
// an optional fraction, and an optional exponent ("12abc" is 12, "-2.5e1x" is -25). An answer
// that starts with no number reads as 0. A number too large for a double reads as infinity.
double LeadingNumber(std::string_view text);
}  // namespace nova
