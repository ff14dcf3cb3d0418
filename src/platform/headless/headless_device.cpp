#include "platform/headless/headless_device.h"

#include <algorithm>
#include <utility>

#include "platform/files/machine_resources.h"
#include "platform/graphics/cp437.h"
#include "platform/input.h"

namespace platform {
namespace {

constexpr std::uint64_t kMsPerDay = 24ull * 3600 * 1000;

}  // namespace

HeadlessDevice::HeadlessDevice() : HeadlessDevice(Config{}) {}

HeadlessDevice::HeadlessDevice(Config config) : config_(config) {}

void HeadlessDevice::SetTickHook(std::function<void(std::uint64_t nowMs)> hook) {
  tickHook_ = std::move(hook);
}

void HeadlessDevice::SetMouse(int x, int y, int buttons) {
  const MouseState before = mouse_;
  mouse_ = MouseState{buttons & 7, std::clamp(x, 0, 639), std::clamp(y, 0, 479)};
  if (mouse_.buttons != before.buttons) {
    Input().ButtonsChanged(nowMs_, mouse_.buttons, mouse_.x, mouse_.y);
  } else {
    Input().Moved(mouse_.x, mouse_.y);
  }
}

void HeadlessDevice::PushKey(std::uint8_t code) {
  const char byte = static_cast<char>(code);
  Input().KeyTyped(std::string_view(&byte, 1));
}

void HeadlessDevice::RequestQuit() {
  quit_ = true;
}

const std::vector<ToneRecord>& HeadlessDevice::Tones() const {
  return tones_;
}
const std::string& HeadlessDevice::TextScreen() const {
  return textScreen_;
}
bool HeadlessDevice::GraphicsOpen() const {
  return graphicsOpen_;
}
bool HeadlessDevice::PointerVisible() const {
  return pointerVisible_;
}

const std::vector<bool>& HeadlessDevice::TypingRequests() const {
  return typingRequests_;
}
std::size_t HeadlessDevice::KeysWaiting() const {
  return Input().KeysWaiting();
}
MouseState HeadlessDevice::CurrentMouse() const {
  return mouse_;
}
std::uint64_t HeadlessDevice::NowMs() const {
  return nowMs_;
}

void HeadlessDevice::Advance(std::uint64_t ms) {
  for (std::uint64_t i = 0; i < ms; ++i) {
    ++nowMs_;
    if (toneSounding_) tones_.back().lengthMs = nowMs_ - tones_.back().startMs;
    if (nowMs_ > config_.timeLimitMs) throw InputExhausted{};
    if (tickHook_) tickHook_(nowMs_);
  }
}

DisplayKind HeadlessDevice::DetectDisplay() {
  return config_.display;
}

bool HeadlessDevice::OpenGraphics() {
  graphicsOpen_ = true;
  return true;
}

void HeadlessDevice::CloseGraphics() {
  graphicsOpen_ = false;
}

bool HeadlessDevice::MouseDriverPresent() {
  return config_.mouseDriver;
}

// Nothing to pump or present: input arrives through the tick hook, the picture is read
// straight from the screen buffer. A poll takes a millisecond of the virtual clock.
void HeadlessDevice::Poll() {
  Advance(1);
}
void HeadlessDevice::WaitForEvents(double) {}

bool HeadlessDevice::QuitRequested() {
  return quit_;
}

void HeadlessDevice::SetMousePosition(int x, int y) {
  mouse_.x = std::clamp(x, 0, 639);
  mouse_.y = std::clamp(y, 0, 479);
}

void HeadlessDevice::SetPointerVisible(bool visible) {
  pointerVisible_ = visible;
}

void HeadlessDevice::SetTypingWanted(bool wanted) {
  typingRequests_.push_back(wanted);
}

void HeadlessDevice::ToneOn(int hertz) {
  if (toneSounding_ && tones_.back().hertz == hertz) return;
  tones_.push_back(ToneRecord{nowMs_, hertz, 0});
  toneSounding_ = true;
}

void HeadlessDevice::ToneOff() {
  toneSounding_ = false;
}

std::uint64_t HeadlessDevice::Milliseconds() {
  return nowMs_;
}

void HeadlessDevice::Sleep(int ms) {
  if (ms > 0) Advance(static_cast<std::uint64_t>(ms));
}

TimeOfDay HeadlessDevice::Now() {
  const TimeOfDay& start = config_.startTime;
  const std::uint64_t startMs =
      ((start.hours * 60ull + start.minutes) * 60 + start.seconds) * 1000 + start.hundredths * 10;
  const std::uint64_t ms = (startMs + nowMs_) % kMsPerDay;
  return TimeOfDay{static_cast<int>(ms / 3'600'000), static_cast<int>(ms / 60'000 % 60),
                   static_cast<int>(ms / 1000 % 60), static_cast<int>(ms / 10 % 100)};
}

std::int64_t HeadlessDevice::FreeDiskBytes() {
  return config_.freeDisk >= 0 ? config_.freeDisk : MachineFreeDiskBytes();
}

std::int64_t HeadlessDevice::FreeHeapBytes() {
  return config_.freeHeap >= 0 ? config_.freeHeap : MachineFreeHeapBytes();
}

void HeadlessDevice::WriteTextLine(std::string_view cp437) {
  textScreen_ += ToUtf8(cp437);
  textScreen_ += '\n';
}

std::optional<std::uint8_t> HeadlessDevice::WaitAndTakeKey() {
  // Without a hook nothing can ever be typed; waiting out the time limit would only be slow.
  if (Input().KeysWaiting() == 0 && !tickHook_) throw InputExhausted{};
  while (Input().KeysWaiting() == 0) Advance(1);
  const std::uint8_t code = Input().TakeKey();
  Advance(1);
  return code;
}

// Typed keys up to Enter. When the script has no more keys, its hook or the time limit
// ends the run.
std::string HeadlessDevice::ReadTextLine() {
  return EditLine([this] { return WaitAndTakeKey(); });
}

}  // namespace platform
