// The signals that ask the game to end (SIGINT, SIGTERM, SIGHUP, SIGQUIT) and their handling:
// the first asks for the regular end, which saves the Hall of Fame; more signals give that end
// a few seconds to finish before the program ends by the signal.
#pragma once

namespace platform::sdl {

void HandleQuitSignals();
// Whether a quit signal has arrived.
bool QuitSignalled();
// Whether a quit signal ends the event wait at once (an SDL event pushed from a thread of
// our own); without that a wait must not last long.
bool SignalsWakeTheEventWait();

}  // namespace platform::sdl
