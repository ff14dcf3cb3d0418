// The connection to the window system. When the X server goes away (the session ends), Xlib
// would end the process on the spot, and SDL's teardown during that exit then waits forever
// for a server that is gone, at full processor load. Instead the loss is recorded, and the
// game takes its regular end without touching the display again.
#pragma once

#include <SDL.h>

namespace platform::sdl {

void WatchDisplayConnection(SDL_Window* window);
bool DisplayConnectionLost();

}  // namespace platform::sdl
