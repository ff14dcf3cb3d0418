#include "platform/sdl/failure_notice.h"

#include <SDL.h>

namespace platform::sdl {

bool ShowFailureNotice(const std::string& utf8) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Kolorix", utf8.c_str(), nullptr) == 0;
}

}  // namespace platform::sdl
