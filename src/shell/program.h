// The program: start-up, the main loop and shutdown, on whatever device is installed.
#pragma once

namespace shell {

// Runs the whole program; returns the exit code (always 0).
int RunProgram();

}  // namespace shell
