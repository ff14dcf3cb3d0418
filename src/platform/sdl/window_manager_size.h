// Some window managers refuse a window size without telling the program (a kiosk manager
// keeps every window at the full screen). SDL then keeps believing the size it asked for,
// and the picture would be laid out for a window that does not exist.
#pragma once

#include <SDL.h>

namespace platform::sdl {

// Makes SDL's idea of the window's size the one it really has on screen.
void TrustRealWindowSize(SDL_Window* window);

}  // namespace platform::sdl
