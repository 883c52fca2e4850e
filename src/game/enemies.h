/*
 * Declares the calls that start an enemy in a slot and then update it.
 */
#pragma once
#include <cstdint>

namespace nova {
struct Game;

void InitEnemy(Game& g, int slot, int16_t type);
void UpdateEnemy(Game& g, int slot, int16_t type);
}  // namespace nova
