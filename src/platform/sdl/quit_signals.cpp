#include "platform/sdl/quit_signals.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

namespace platform::sdl {
namespace {

// A closed terminal sends SIGHUP twice within milliseconds (from the shell and from the
// kernel), so a second signal must not cut the regular end short; it only bounds how long a
// hung end may take.
constexpr unsigned kSecondsForTheEnd = 5;

std::atomic<bool> quitSignalled{false};
std::atomic<int> endingSignal{0};
// The writing end of the pipe that wakes the event wait for a signal; -1 without one.
std::atomic<int> signalWakeFd{-1};

// Async-signal-safe: only a write to a pipe. A thread of our own turns the byte into an
// SDL event, which ends the game's event wait however long it was meant to last. The
// interrupted code may be about to read errno (the save tells its failures apart by it), so
// a failed write leaves it as it was.
void WakeTheEventWait() {
  const int fd = signalWakeFd.load();
  const char byte = 0;
  const int interruptedErrno = errno;
  if (fd >= 0 && ::write(fd, &byte, 1) < 0) {
    // A full pipe already holds a wake-up.
  }
  errno = interruptedErrno;
}

// The thread sleeps in read() until a signal writes; it costs no wake-up at rest.
void StartSignalWaker() {
  if (signalWakeFd.load() >= 0) return;
  int fds[2];
  if (::pipe(fds) != 0) return;
  for (const int fd : fds) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  std::thread([readFd = fds[0]] {
    char byte = 0;
    for (;;) {
      const ssize_t got = ::read(readFd, &byte, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return;
      SDL_Event event{};
      event.type = SDL_USEREVENT;
      if (SDL_WasInit(SDL_INIT_EVENTS) != 0) SDL_PushEvent(&event);
    }
  }).detach();
  signalWakeFd.store(fds[1]);
}

extern "C" void OnEndTimeOver(int) {
  const int signal = endingSignal.load();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

extern "C" void OnQuitSignal(int signal) {
  WakeTheEventWait();
  if (!quitSignalled.exchange(true)) return;
  int none = 0;
  if (!endingSignal.compare_exchange_strong(none, signal)) return;
  std::signal(SIGALRM, OnEndTimeOver);
  ::alarm(kSecondsForTheEnd);
}

}  // namespace

void HandleQuitSignals() {
  StartSignalWaker();
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal, OnQuitSignal);
}

bool SignalsWakeTheEventWait() {
  return signalWakeFd.load() >= 0;
}

bool QuitSignalled() {
  return quitSignalled.load();
}

}  // namespace platform::sdl
