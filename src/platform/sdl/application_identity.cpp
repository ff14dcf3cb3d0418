#include "platform/sdl/application_identity.h"

#include <SDL.h>

namespace platform::sdl {

void NameTheApplication() {
  // SDL 2 reads the class from its environment only (by default it takes the program's file
  // name), when the video subsystem starts.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", kDesktopId, 0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopId, 0);
  // The name the sound server shows for the game's audio stream.
  SDL_SetHint(SDL_HINT_APP_NAME, "Kolorix");
}

}  // namespace platform::sdl
