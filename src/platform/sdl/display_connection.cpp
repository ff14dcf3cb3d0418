#include "platform/sdl/display_connection.h"

#include <atomic>

#include "platform/services.h"

#if defined(KOLORIX_WITH_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#elif defined(_WIN32)
#include <SDL_syswm.h>
#include <windows.h>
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
#elif defined(_WIN32)
WNDPROC sdlWindowProc = nullptr;

// A log-off or shutdown reaches a program without a console only as WM_ENDSESSION, sent
// straight to the window procedure (SDL's message hook sees posted messages only). Once it
// returns, the system may end the process at any moment, so the Hall of Fame is saved here
// and the game ends; nothing may wait for the game loop, which is below us on this thread.
// WM_QUERYENDSESSION keeps its default answer, yes: the game can end at any moment.
LRESULT CALLBACK OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENDSESSION && wParam == TRUE) platform::EndUrgently();
  return ::CallWindowProcW(sdlWindowProc, window, message, wParam, lParam);
}
#endif

}  // namespace

void WatchDisplayConnection(SDL_Window* window) {
#if defined(KOLORIX_WITH_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  XSetIOErrorHandler(&OnConnectionLost);
#elif defined(_WIN32)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WINDOWS) {
    return;
  }
  HWND handle = info.info.win.window;
  const auto previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(handle, GWLP_WNDPROC));
  if (previous == &OnWindowMessage) return;
  sdlWindowProc = previous;
  ::SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OnWindowMessage));
#else
  (void)window;
#endif
}

bool DisplayConnectionLost() {
  return connectionLost.load();
}

}  // namespace platform::sdl
