#pragma once
// Giving back, once the start-up is over, the memory that only the start-up used.

namespace nova::sdl {

// The program's own code and constants are let go of (the pages still in use come back from
// the file at their next use, which the title and play bring within a few frames), and so is
// the heap's free memory (the start-up's decoded pictures and read files). Linux with glibc;
// elsewhere nothing. Safe at any time and from any thread: only pages that nothing writes are
// let go of, so nothing is lost.
void GiveBackStartupPages();

}  // namespace nova::sdl
