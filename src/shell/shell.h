#pragma once
// The game shell: start-up, the frame loop and its modes, the window's handlers and quitting.
#include <cstdint>
#include <exception>

namespace nova {
struct Game;

// Thrown by QuitGame and the window's unload handler; every loop lets it pass up to main,
// which shuts the platform down and returns.
struct GameQuit : std::exception {
    const char* what() const noexcept override { return "quit"; }
};

void RunStartup(Game& g, uint64_t seed);  // everything before the frame loop
void ApplyRunRequest(Game& g);            // the command line's presentation and window scale
void RunFrameLoop(Game& g);               // returns only by GameQuit
void RunPass(Game& g);                    // one pass of the frame loop
// Right after the mode handler: a game that asked to end (HandOverDue) goes to the ranking, then
// back to the title; the rest of the pass (tick, commands, messages, pacing) runs as usual.
void CarryOutHandOver(Game& g);
void BusyWait(Game& g, int32_t milliseconds);
void PauseStep(Game& g);
// The window lost focus or was hidden: during play the game pauses as Shift would.
void PauseWhenAway(Game& g);
void EndingStep(Game& g);

void LoadHandler(Game& g);     // runs once, when the window is first used
void UnloadHandler(Game& g);   // the user closed the window: save option.dat, restore and end
void SizeClientArea(Game& g, int width, int height);
void SetDisplayMode(Game& g, int16_t mode);  // 0 full screen, 1 windowed, else nothing
void QuitGame(Game& g);        // saves option.dat, restores, ends the program (throws GameQuit)
}  // namespace nova
