#include "platform/sdl/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/graphics/cp437.h"

namespace platform::sdl {
namespace {

constexpr int kStopCheckMs = 100;

}  // namespace

void ConnectTerminal() {}

void WriteTerminalLine(std::string_view cp437) {
  std::string line = ToUtf8(cp437);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

std::string ReadTerminalLine(const std::function<bool()>& stop) {
  std::string utf8;
  while (!stop()) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = ::poll(&input, 1, kStopCheckMs);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    char c = 0;
    ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || c == '\n') break;
    if (c != '\r') utf8.push_back(c);
  }
  return ToCp437(utf8);
}

}  // namespace platform::sdl
