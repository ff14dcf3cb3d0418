#include "platform/services.h"

#include <algorithm>

#include "platform/service_state.h"

namespace platform {
namespace {

// A real machine pumps its events in slices this long during a delay, so the close button
// still answers; the total time is unchanged.
constexpr int kDelaySliceMs = 10;

struct ServiceState {
  bool quitChecks = true;
  bool mouseDriver = true;
  // Like the mouse driver's own counter: 1 after a reset (hidden), 0 means shown.
  int hideLevel = 1;
};

ServiceState& State() {
  static ServiceState state;
  return state;
}

// Every poll point goes through here, so a quit request surfaces wherever the program is.
Device& PolledDevice() {
  Device& device = CurrentDevice();
  device.Poll();
  if (State().quitChecks && device.QuitRequested()) throw QuitRequest{};
  return device;
}

}  // namespace

namespace detail {
void ResetServiceState() {
  const bool quitChecks = State().quitChecks;
  State() = ServiceState{};
  State().quitChecks = quitChecks;
}
}  // namespace detail

void SetQuitChecksEnabled(bool enabled) {
  State().quitChecks = enabled;
}

bool ResetMouse() {
  Device& device = CurrentDevice();
  ServiceState& state = State();
  state.mouseDriver = device.MouseDriverPresent();
  state.hideLevel = 1;
  device.SetPointerVisible(false);
  return state.mouseDriver;
}

void ShowPointer() {
  ServiceState& state = State();
  if (!state.mouseDriver || state.hideLevel == 0) return;
  if (--state.hideLevel == 0) CurrentDevice().SetPointerVisible(true);
}

void HidePointer() {
  ServiceState& state = State();
  if (!state.mouseDriver) return;
  if (state.hideLevel++ == 0) CurrentDevice().SetPointerVisible(false);
}

bool PointerShown() {
  return State().mouseDriver && State().hideLevel == 0;
}

MouseState ReadMouse() {
  return PolledDevice().Mouse();
}

void SetMousePosition(int x, int y) {
  CurrentDevice().SetMousePosition(std::clamp(x, 0, 639), std::clamp(y, 0, 479));
}

bool IsKeyWaiting() {
  return PolledDevice().KeyWaiting();
}

std::uint8_t WaitForKey() {
  for (;;) {
    Device& device = PolledDevice();
    if (device.KeyWaiting()) return device.TakeKey();
    device.Idle();
  }
}

TypingScope::TypingScope() {
  CurrentDevice().SetTypingWanted(true);
}
TypingScope::~TypingScope() {
  CurrentDevice().SetTypingWanted(false);
}

void ToneOn(int hertz) {
  CurrentDevice().ToneOn(hertz);
}
void ToneOff() {
  CurrentDevice().ToneOff();
}

void PauseMs(int ms) {
  int remaining = std::max(ms, 0);
  do {
    Device& device = PolledDevice();
    const int slice = std::min(remaining, kDelaySliceMs);
    if (slice > 0) device.Sleep(slice);
    remaining -= slice;
  } while (remaining > 0);
}

void Beep(int hertz, int ms) {
  ToneOn(hertz);
  // A quit during the tone must not leave the speaker sounding.
  try {
    PauseMs(ms);
  } catch (...) {
    ToneOff();
    throw;
  }
  ToneOff();
}

std::uint64_t Milliseconds() {
  return CurrentDevice().Milliseconds();
}
TimeOfDay CurrentTimeOfDay() {
  return CurrentDevice().Now();
}

std::int64_t FreeDiskBytes() {
  return CurrentDevice().FreeDiskBytes();
}
std::int64_t FreeHeapBytes() {
  return CurrentDevice().FreeHeapBytes();
}
void FilesChanged() {
  CurrentDevice().FilesChanged();
}

// The text screen is the user's terminal; wiping what it already shows would destroy the
// user's own output, so clearing is left out there and on every device.
void ClearTextScreen() {}

void WriteTextLine(std::string_view cp437) {
  CurrentDevice().WriteTextLine(cp437);
}
std::string ReadTextLine() {
  return CurrentDevice().ReadTextLine();
}

void EndProgram() {
  throw ProgramEnd{};
}

}  // namespace platform
