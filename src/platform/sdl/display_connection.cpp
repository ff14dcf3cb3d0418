#include "platform/sdl/display_connection.h"

#include <atomic>

#if defined(KOLORIX_WITH_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace platform::sdl {
namespace {

std::atomic<bool> connectionLost{false};

#if defined(KOLORIX_WITH_X11)
// Xlib's own handler prints a message and ends the process; this one only takes note.
int OnConnectionLost(Display*) {
  connectionLost.store(true);
  return 0;
}

#if defined(KOLORIX_X11_EXIT_HANDLER)
// Returning from here leaves the process running with the connection marked dead. (Older
// Xlib ends the process after the handler above; the flag still keeps the teardown off the
// display.)
void ContinueWithoutConnection(Display*, void*) {}
#endif
#endif

}  // namespace

void WatchDisplayConnection(SDL_Window* window) {
#if defined(KOLORIX_WITH_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  XSetIOErrorHandler(&OnConnectionLost);
#if defined(KOLORIX_X11_EXIT_HANDLER)
  XSetIOErrorExitHandler(info.info.x11.display, &ContinueWithoutConnection, nullptr);
#endif
#else
  (void)window;
#endif
}

bool DisplayConnectionLost() {
  return connectionLost.load();
}

}  // namespace platform::sdl
