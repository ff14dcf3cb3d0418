// Windows: the text screen is the console the game was started from. A game started from
// Explorer has none; its lines are kept and shown in a message box when a line is read.
#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>

#include "platform/files/file_names.h"
#include "platform/graphics/cp437.h"
#include "platform/sdl/terminal.h"

namespace platform::sdl {
namespace {

constexpr DWORD kStopCheckMs = 100;

bool consoleAttached = false;
std::string unshownLines;  // UTF-8, for the message box when there is no console

bool HasConsoleOrRedirection() {
  return consoleAttached || ::GetFileType(::GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_UNKNOWN;
}

// One character typed at the console or read from a redirected input, as UTF-8; false at the
// end of the input.
bool ReadInputPiece(HANDLE input, std::string& piece) {
  DWORD got = 0;
  if (::GetFileType(input) == FILE_TYPE_CHAR) {
    wchar_t c = 0;
    if (!::ReadConsoleW(input, &c, 1, &got, nullptr) || got == 0) return false;
    piece = Utf8FromWide(std::wstring(1, c));
    return true;
  }
  char c = 0;
  if (!::ReadFile(input, &c, 1, &got, nullptr) || got == 0) return false;
  piece.assign(1, c);
  return true;
}

}  // namespace

void ConnectTerminal() {
  // A program of the windows subsystem gets no console of its own; the one of the command
  // prompt it was started from is taken over, unless its output already goes to a file.
  if (::GetFileType(::GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_UNKNOWN) return;
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  consoleAttached = true;
  std::freopen("CONOUT$", "w", stdout);
  std::freopen("CONOUT$", "w", stderr);
  std::freopen("CONIN$", "r", stdin);
  ::SetConsoleOutputCP(CP_UTF8);
}

void WriteTerminalLine(std::string_view cp437) {
  std::string line = ToUtf8(cp437);
  line.push_back('\n');
  if (!HasConsoleOrRedirection()) {
    unshownLines += line;
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

std::string ReadTerminalLine(const std::function<bool()>& stop) {
  if (!HasConsoleOrRedirection()) {
    const std::wstring text = WideFromUtf8(std::exchange(unshownLines, {}));
    ::MessageBoxW(nullptr, text.c_str(), L"Kolorix", MB_OK | MB_ICONINFORMATION);
    return {};
  }
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  std::string utf8;
  while (!stop()) {
    if (::WaitForSingleObject(input, kStopCheckMs) == WAIT_TIMEOUT) continue;
    std::string piece;
    if (!ReadInputPiece(input, piece) || piece == "\n") break;
    if (piece != "\r") utf8 += piece;
  }
  return ToCp437(utf8);
}

}  // namespace platform::sdl
