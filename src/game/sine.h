#pragma once
// The sine play uses: the boss's sweep. The C libraries disagree in the last bit of std::sin
// (glibc, the Windows runtime and Wine each have their own), and a replay must play the same game
// on every one of them, so the game computes its own, from + - * / alone, whose results IEEE 754
// fixes to the bit. Within one unit in the last place of the true sine below 2^20 pi/2 (play
// stays far below: the boss turns by a few hundredths of a radian a pass).
namespace nova {

double DeterministicSin(double x);

}  // namespace nova
