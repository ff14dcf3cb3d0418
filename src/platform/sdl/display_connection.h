// The connection to the window system. When the X server goes away (the session ends), Xlib
// would end the process on the spot with exit code 1, and SDL's teardown during that exit
// then waits forever for a server that is gone, at full processor load. Instead the game
// ends at once through the urgent end (the Hall of Fame saved, the window's files removed,
// exit code 0), without touching the display again. On Windows the session's end comes as
// WM_ENDSESSION to the window, and takes the same urgent end.
#pragma once

#include <SDL.h>

namespace platform::sdl {

void WatchDisplayConnection(SDL_Window* window);
bool DisplayConnectionLost();

}  // namespace platform::sdl
