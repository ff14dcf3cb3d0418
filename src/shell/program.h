// The program: start-up, the main loop and shutdown, on whatever device is installed.
#pragma once

#include <functional>

namespace shell {

// Runs the whole program; returns the exit code: 0 for a regular end, 1 when the machine
// cannot run the game (its message has been shown).
// `filesReady`, when given, runs once the display is known to work and before any file is
// read or made: it readies the place of the game's files, or says why it cannot and gives
// false, and the program ends with 1. Nothing is created for a start that has no display.
int RunProgram(const std::function<bool()>& filesReady = {});

}  // namespace shell
