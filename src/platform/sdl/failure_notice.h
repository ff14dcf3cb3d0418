// Why the game cannot start, shown on the display as well as in the terminal: started from
// a desktop menu, nobody sees the terminal.
#pragma once

#include <string>

namespace platform::sdl {

// Shows `utf8` in a message box of its own, titled "Kolorix", and waits until it is closed
// (its button, Enter or Esc). Only where SDL's video is up; false when nothing could be
// shown.
bool ShowFailureNotice(const std::string& utf8);

}  // namespace platform::sdl
