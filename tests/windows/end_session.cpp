// Plays the system's part in a log-off for the game's window: asks WM_QUERYENDSESSION, then
// sends WM_ENDSESSION and, as Windows may once that returns, ends the game's process at once.
// Whatever the game has not saved by then is lost.
//   end_session.exe WINDOW_TITLE
#include <windows.h>

#include <cstdio>

namespace {

constexpr UINT kAnswerWithinMs = 5000;

bool Send(HWND window, UINT message, WPARAM wParam, DWORD_PTR& answer) {
  return ::SendMessageTimeoutW(window, message, wParam, ENDSESSION_LOGOFF, SMTO_NORMAL,
                               kAnswerWithinMs, &answer) != 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  HWND window = ::FindWindowW(nullptr, argv[1]);
  if (window == nullptr) {
    std::fputs("end_session: no such window\n", stderr);
    return 1;
  }
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
  DWORD_PTR answer = 0;
  if (!Send(window, WM_QUERYENDSESSION, 0, answer) || answer == FALSE) {
    std::fputs("end_session: the log-off was refused\n", stderr);
    return 1;
  }
  // The game may end inside this call; then the send fails, as for any vanished window.
  Send(window, WM_ENDSESSION, TRUE, answer);
  if (process != nullptr) {
    if (::WaitForSingleObject(process, 0) == WAIT_TIMEOUT) ::TerminateProcess(process, 1);
    ::CloseHandle(process);
  }
  return 0;
}
