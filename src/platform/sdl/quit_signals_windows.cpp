// Windows: Ctrl+C, Ctrl+Break, the console closing, logging off and shutting down reach the
// game as console control events, each on a thread of the system's own.
#include <SDL.h>
#include <windows.h>

#include <atomic>

#include "platform/sdl/quit_signals.h"

namespace platform::sdl {
namespace {

// As on Linux, a second request leaves the regular end this long before the game stops.
constexpr DWORD kMsForTheEnd = 5000;
// The status a console program ends with when Ctrl+C ends it.
constexpr UINT kEndedByControlC = 0xC000013A;

std::atomic<bool> quitSignalled{false};
std::atomic<bool> endTimerStarted{false};

DWORD WINAPI EndWhenTimeIsOver(LPVOID) {
  ::Sleep(kMsForTheEnd);
  ::ExitProcess(kEndedByControlC);
}

BOOL WINAPI OnControlEvent(DWORD event) {
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  if (SDL_WasInit(SDL_INIT_EVENTS) != 0) SDL_PushEvent(&wake);
  if (quitSignalled.exchange(true) && !endTimerStarted.exchange(true)) {
    if (HANDLE timer = ::CreateThread(nullptr, 0, EndWhenTimeIsOver, nullptr, 0, nullptr)) {
      ::CloseHandle(timer);
    }
  }
  // For a closing console, a log-off and a shutdown the system ends the process as soon as
  // this returns; waiting here gives the regular end (and its save) the time the system
  // allows. The game's own exit ends this thread with the process.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    ::Sleep(kMsForTheEnd);
  }
  return TRUE;
}

}  // namespace

void HandleQuitSignals() {
  ::SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

bool SignalsWakeTheEventWait() {
  return true;
}

bool QuitSignalled() {
  return quitSignalled.load();
}

}  // namespace platform::sdl
