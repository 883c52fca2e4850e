#pragma once
#include <cstdint>
#include <string>

namespace nova {
struct Game;

// Effect 1..10 (d/s01.wav .. d/s10.wav); silent while SoundLock is not 0.
void PlaySound(Game& g, int16_t number);
void PlaySoundFile(Game& g, const std::string& fileName);
void CloseMusic(Game& g);
void OnTimer1(Game& g);  // every 1000 ms while messages are processed
}  // namespace nova
