#include "platform/services.h"

#include <algorithm>
#include <cstdio>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

#include "platform/graphics/graphics.h"
#include "platform/input.h"
#include "platform/pacer.h"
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
  Pacer pacer;
  // Tones switched, delays ended or the picture changed since the pacer last looked.
  bool news = false;
  std::uint64_t seenGeneration = 0;
};

ServiceState& State() {
  static ServiceState state;
  return state;
}

void CheckQuit(Device& device) {
  if (State().quitChecks && device.QuitRequested()) throw QuitRequest{};
}

bool TakeNews() {
  ServiceState& state = State();
  const std::uint64_t generation = ScreenGeneration();
  const bool news = Input().TakeNews() || state.news || generation != state.seenGeneration;
  state.news = false;
  state.seenGeneration = generation;
  return news;
}

// Every input poll goes through here, so a quit request surfaces wherever the program is,
// and the device sleeps only when the pacer lets it.
Device& PolledDevice() {
  Device& device = CurrentDevice();
  device.Poll();
  CheckQuit(device);
  Pacer& pacer = State().pacer;
  const std::uint64_t now = device.Milliseconds();
  const bool news = TakeNews();
  if (const std::optional<double> wait =
          pacer.AtPoll(static_cast<double>(now), news, Input().Delivering(now))) {
    device.WaitForEvents(*wait);
    pacer.Waited(static_cast<double>(device.Milliseconds()));
    CheckQuit(device);
  }
  return device;
}

}  // namespace

namespace detail {
void ResetServiceState() {
  const bool quitChecks = State().quitChecks;
  State() = ServiceState{};
  State().quitChecks = quitChecks;
  Input() = InputModel{};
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
  Device& device = PolledDevice();
  return Input().ReadMouse(device.Milliseconds());
}

void SetMousePosition(int x, int y) {
  x = std::clamp(x, 0, 639);
  y = std::clamp(y, 0, 479);
  Input().PlacePointer(x, y);
  CurrentDevice().SetMousePosition(x, y);
}

bool IsKeyWaiting() {
  PolledDevice();
  return Input().KeyTest();
}

std::uint8_t WaitForKey() {
  for (;;) {
    PolledDevice();
    if (Input().KeyTest()) break;
  }
  // Taking the key from the buffer is a poll of its own, as on the keyboard it came from.
  PolledDevice();
  return Input().TakeKey();
}

TypingScope::TypingScope() {
  CurrentDevice().SetTypingWanted(true);
}
TypingScope::~TypingScope() {
  CurrentDevice().SetTypingWanted(false);
}

void ToneOn(int hertz) {
  State().news = true;
  CurrentDevice().ToneOn(hertz);
}
void ToneOff() {
  State().news = true;
  CurrentDevice().ToneOff();
}

void PauseMs(int ms) {
  Device& device = CurrentDevice();
  int remaining = std::max(ms, 0);
  do {
    CheckQuit(device);
    const int slice = std::min(remaining, kDelaySliceMs);
    if (slice > 0) {
      device.Sleep(slice);
      // A delay hands the thread over as a wait does (a browser page runs then).
      State().pacer.Waited(static_cast<double>(device.Milliseconds()));
    }
    remaining -= slice;
  } while (remaining > 0);
  // The program times its steps: it is busy, not idle, and the polls after a delay must
  // not wait for input.
  State().news = true;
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

DisplayKind DetectDisplay() {
  return CurrentDevice().DetectDisplay();
}
bool OpenGraphics() {
  return CurrentDevice().OpenGraphics();
}
void CloseGraphics() {
  CurrentDevice().CloseGraphics();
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

namespace {
void (*urgentEnd)() = nullptr;
}  // namespace

void SetUrgentEnd(void (*keepResults)()) {
  urgentEnd = keepResults;
}

void EndUrgently() {
  static bool ending = false;
  if (!ending && urgentEnd != nullptr) {
    ending = true;
    SetQuitChecksEnabled(false);
    urgentEnd();
  }
  std::fflush(stdout);
#if defined(__unix__) || defined(__APPLE__)
  // No static destructors: they would close the device through the lost connection.
  ::_exit(0);
#else
  std::_Exit(0);
#endif
}

}  // namespace platform
