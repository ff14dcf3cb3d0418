#include "platform/sdl/window_manager_size.h"

#if defined(KOLORIX_WITH_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace platform::sdl {

void TrustRealWindowSize(SDL_Window* window) {
#if defined(KOLORIX_WITH_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  // Asking for the size the window already has changes nothing on screen but SDL's record.
  if (attributes.width != width || attributes.height != height) {
    SDL_SetWindowSize(window, attributes.width, attributes.height);
  }
#else
  (void)window;
#endif
}

}  // namespace platform::sdl
