#include "platform/sound.h"

#include <cstdio>

#include "game/game.h"

namespace nova {

void PlaySound(Game& g, int16_t number) {
    if (g.SoundLock != 0) return;
    if (number < 1 || number > 10) return;
    char name[16];
    std::snprintf(name, sizeof name, "s%02d.wav", number);
    PlaySoundFile(g, name);
}

void PlaySoundFile(Game& g, const std::string& fileName) {
    // Plain concatenation of folder and name; a missing file simply plays nothing.
    g.platform.PlayWave(g.platform.WaveFolder() / fileName);
}

void CloseMusic(Game& g) { g.platform.MusicCommand("close MIDI notify"); }

// The once-a-second music status query; no music is ever opened, so nothing acts on the reply.
void OnTimer1(Game& g) { g.platform.MusicCommand("status MIDI mode"); }

}  // namespace nova
