#include "platform/sdl/quit_signals.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

namespace platform::sdl {
namespace {

// A closed terminal sends SIGHUP twice within milliseconds (from the shell and from the
// kernel), so a second signal must not cut the regular end short; it only bounds how long a
// hung end may take.
constexpr unsigned kSecondsForTheEnd = 5;

std::atomic<bool> quitSignalled{false};
std::atomic<int> endingSignal{0};

extern "C" void OnEndTimeOver(int) {
  const int signal = endingSignal.load();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

extern "C" void OnQuitSignal(int signal) {
  if (!quitSignalled.exchange(true)) return;
  int none = 0;
  if (!endingSignal.compare_exchange_strong(none, signal)) return;
  std::signal(SIGALRM, OnEndTimeOver);
  ::alarm(kSecondsForTheEnd);
}

}  // namespace

void HandleQuitSignals() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal, OnQuitSignal);
}

bool QuitSignalled() {
  return quitSignalled.load();
}

}  // namespace platform::sdl
