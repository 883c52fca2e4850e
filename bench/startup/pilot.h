#pragma once
// The scripted pilot of the measurements "in play": moves the ship right, stops, moves it
// left, stops (four seconds a round) and taps the shot key two and a half times a second.
// Out of play (a game over brought the title back) it only taps the shot key, which starts
// the next game from the title's START and never moves the title's cursor to END. The
// measuring tool plays it on the real game's keys, telling play by the charge gauge's outline
// on the screen; the changed-rows reference plays it on the headless game whose frames it
// puts, so that both show the same kind of play.
#include <cstdint>

namespace pilot {

struct Keys {
    bool left = false, right = false, shot = false;
    friend bool operator==(const Keys&, const Keys&) = default;
};

constexpr uint32_t RoundMs = 4000, ShotEveryMs = 400, ShotHeldMs = 80;

// The keys held `ms` after play began.
inline Keys At(uint32_t ms, bool inPlay) {
    const uint32_t inRound = ms % RoundMs;
    Keys k;
    k.right = inPlay && inRound < 1500;
    k.left = inPlay && inRound >= 2000 && inRound < 3500;
    k.shot = ms % ShotEveryMs < ShotHeldMs;
    return k;
}

// Where the play screen's charge gauge has its white outline (the title and the other
// screens have none there), in MSCREEN's pixels: both ends of its middle row.
constexpr int GaugeLeftX = 170, GaugeRightX = 362, GaugeMiddleY = 470;

}  // namespace pilot
