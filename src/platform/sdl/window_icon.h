// The window's icon, the one the desktop's icon theme shows, drawn at build time.
#pragma once

#include <SDL.h>

namespace platform::sdl {

void SetWindowIcon(SDL_Window* window);

}  // namespace platform::sdl
