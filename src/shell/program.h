// The program: start-up, the main loop and shutdown, on whatever device is installed.
#pragma once

namespace shell {

// Runs the whole program; returns the exit code: 0 for a regular end, 1 when the machine
// cannot run the game (its message has been shown).
int RunProgram();

}  // namespace shell
