#include "platform/sdl/display_connection.h"

#include <atomic>

#include "platform/services.h"

#if defined(KOLORIX_WITH_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace platform::sdl {
namespace {

std::atomic<bool> connectionLost{false};

#if defined(KOLORIX_WITH_X11)
// Xlib ends the process with exit code 1 once this returns, unless the failed connection
// has an exit handler of its own; SDL holds more connections than the window's, and one
// that goes on after the loss may crash in SDL. So the game ends here, through the urgent
// end that keeps the Hall of Fame, and never touches the display again.
int OnConnectionLost(Display*) {
  connectionLost.store(true);
  platform::EndUrgently();
}
#endif

}  // namespace

void WatchDisplayConnection(SDL_Window* window) {
#if defined(KOLORIX_WITH_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  XSetIOErrorHandler(&OnConnectionLost);
#else
  (void)window;
#endif
}

bool DisplayConnectionLost() {
  return connectionLost.load();
}

}  // namespace platform::sdl
