#pragma once

namespace nova {
struct Game;

void InitStarField(Game& g);
void StepStarField(Game& g);  // draws the stars on DISPLAY, then moves them
}  // namespace nova
