#include "platform/web/web_device.h"

#include <emscripten/emscripten.h>
#include <emscripten/heap.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "platform/arrow_pointer.h"
#include "platform/cp437.h"
#include "platform/web/input_mapping.h"
#include "platform/web/web_bridge.h"

namespace platform::web {
namespace {

constexpr std::size_t kKeyBufferLimit = 256;
constexpr std::size_t kUnreadMouseLimit = 16;
// One pass of the main loop reads the mouse some 18 times, once per widget. A button change
// the game has not seen is shown for this many reads, so that every widget of a pass sees a
// press even when the release came in the same turn of the page (or while the game waited
// in the middle of a pass).
constexpr int kReadsPerChange = 24;
// Browsers tell a page nothing of the disk; their storage quota is far above what the game
// ever writes (the 2,580-byte Hall of Fame, and window pictures only when memory is short).
constexpr std::int64_t kReportedFreeDisk = 64ll << 20;

WebDevice* activeDevice = nullptr;

double NowMs() {
  return emscripten_get_now();
}

bool SameColours(const std::array<Rgb, 16>& a, const std::array<Rgb, 16>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), [](const Rgb& x, const Rgb& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b;
  });
}

}  // namespace

WebDevice::WebDevice() : rgba_(std::size_t{kScreenWidth} * kScreenHeight * 4), startMs_(NowMs()) {
  activeDevice = this;
  platform::PointerImage arrow = platform::ArrowImage(1);
  kolorix_web_set_arrow(arrow.argb.data(), arrow.width, arrow.height);
}

WebDevice::~WebDevice() {
  if (activeDevice == this) activeDevice = nullptr;
}

WebDevice* WebDevice::Active() {
  return activeDevice;
}

void WebDevice::OnPointer(int buttons, double x, double y, double width, double height) {
  PicturePoint point = CanvasToPicture(x, y, width, height);
  mouse_.x = point.x;
  mouse_.y = point.y;
  buttons &= 7;
  if (buttons == mouse_.buttons) return;
  mouse_.buttons = buttons;
  news_ = true;
  if (unreadMouse_.size() < kUnreadMouseLimit) unreadMouse_.push_back(mouse_);
}

bool WebDevice::OnKey(const std::string& key, bool shortcut) {
  std::string bytes = KeyBytes(key, shortcut);
  if (bytes.empty()) return false;
  // A full buffer drops the whole key, so a scan code never arrives without its 0.
  if (keys_.size() + bytes.size() > kKeyBufferLimit) return true;
  for (char c : bytes) keys_.push_back(static_cast<std::uint8_t>(c));
  news_ = true;
  return true;
}

void WebDevice::OnQuit() {
  quit_ = true;
  news_ = true;
}

DisplayKind WebDevice::DetectDisplay() {
  return kolorix_web_canvas_ready() != 0 ? DisplayKind::vga : DisplayKind::none;
}

bool WebDevice::OpenGraphics() {
  if (kolorix_web_canvas_ready() == 0) return false;
  graphicsOpen_ = true;
  presentedOnce_ = false;
  pointerShown_ = false;
  kolorix_web_show_pointer(0);
  kolorix_web_show_canvas(1);
  return true;
}

void WebDevice::CloseGraphics() {
  graphicsOpen_ = false;
  kolorix_web_show_pointer(0);
  kolorix_web_show_canvas(0);
}

bool WebDevice::MouseDriverPresent() {
  return true;
}

void WebDevice::Poll() {
  std::uint64_t generation = ScreenGeneration();
  bool news = news_ || generation != seenGeneration_;
  news_ = false;
  seenGeneration_ = generation;
  if (std::optional<double> wait = pacer_.AtPoll(NowMs(), news)) Wait(*wait, true);
}

void WebDevice::Idle() {
  Wait(Pacer::kIdleWaitMs, true);
}

void WebDevice::Wait(double ms, bool wakeOnInput) {
  PresentIfChanged();
  if (pointerWanted_ != pointerShown_ && graphicsOpen_) {
    pointerShown_ = pointerWanted_;
    kolorix_web_show_pointer(pointerShown_ ? 1 : 0);
  }
  kolorix_web_wait(ms, wakeOnInput ? 1 : 0);
  pacer_.Waited(NowMs());
}

void WebDevice::PresentIfChanged() {
  if (!graphicsOpen_) return;
  std::array<Rgb, 16> colours = ColourTableRgb();
  if (presentedOnce_ && ScreenGeneration() == presentedGeneration_ &&
      SameColours(colours, presentedColours_)) {
    return;
  }
  presentedOnce_ = true;
  presentedGeneration_ = ScreenGeneration();
  presentedColours_ = colours;
  const ScreenPixels& screen = Screen();
  std::uint8_t* out = rgba_.data();
  for (std::uint8_t number : screen) {
    const Rgb& rgb = colours[number & 0x0F];
    *out++ = rgb.r;
    *out++ = rgb.g;
    *out++ = rgb.b;
    *out++ = 255;
  }
  kolorix_web_present(rgba_.data());
}

bool WebDevice::QuitRequested() {
  return quit_;
}

MouseState WebDevice::Mouse() {
  if (unreadMouse_.empty()) return mouse_;
  MouseState state = unreadMouse_.front();
  if (++readsOfFront_ >= kReadsPerChange) {
    unreadMouse_.pop_front();
    readsOfFront_ = 0;
    news_ = true;
  }
  // The position is always the live one; only the buttons replay what was missed.
  state.x = mouse_.x;
  state.y = mouse_.y;
  return state;
}

// A page cannot move the system pointer; the game's position follows the next real move.
void WebDevice::SetMousePosition(int x, int y) {
  mouse_.x = std::clamp(x, 0, kScreenWidth - 1);
  mouse_.y = std::clamp(y, 0, kScreenHeight - 1);
}

// Applied at the next wait, so the hides around every drawing never flicker.
void WebDevice::SetPointerVisible(bool visible) {
  pointerWanted_ = visible;
}

bool WebDevice::KeyWaiting() {
  return !keys_.empty();
}

std::uint8_t WebDevice::TakeKey() {
  while (keys_.empty() && !quit_) Idle();
  if (keys_.empty()) return 0;
  std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void WebDevice::SetTypingWanted(bool wanted) {
  kolorix_web_typing(wanted ? 1 : 0);
}

void WebDevice::Switch(int hertz) {
  if (hertz == sounding_) return;
  sounding_ = hertz;
  news_ = true;
  kolorix_web_tone(hertz, tones_.SwitchTime(NowMs()));
}

void WebDevice::ToneOn(int hertz) {
  Switch(std::max(hertz, 0));
}

void WebDevice::ToneOff() {
  Switch(0);
}

std::uint64_t WebDevice::Milliseconds() {
  return static_cast<std::uint64_t>(std::max(NowMs() - startMs_, 0.0));
}

void WebDevice::Sleep(int ms) {
  double end = tones_.SleepUntil(NowMs(), ms);
  for (double now = NowMs(); now < end && !quit_; now = NowMs()) Wait(end - now, false);
  // A program that times its steps is busy, not idle: the polls between the slices of a
  // delay must not wait for input.
  news_ = true;
}

TimeOfDay WebDevice::Now() {
  int hundredths = kolorix_web_time_of_day();
  return TimeOfDay{hundredths / 360'000, hundredths / 6'000 % 60, hundredths / 100 % 60,
                   hundredths % 100};
}

std::int64_t WebDevice::FreeDiskBytes() {
  return kReportedFreeDisk;
}

std::int64_t WebDevice::FreeHeapBytes() {
  auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
  std::size_t max = emscripten_get_heap_max();
  return top < max ? static_cast<std::int64_t>(max - top) : 0;
}

void WebDevice::WriteTextLine(std::string_view cp437) {
  kolorix_web_text_line(ToUtf8(cp437).c_str());
}

std::string WebDevice::ReadTextLine() {
  std::string line;
  while (!quit_) {
    while (keys_.empty() && !quit_) Idle();
    if (keys_.empty()) break;
    std::uint8_t key = keys_.front();
    keys_.pop_front();
    if (key == 13) break;
    if (key == 0 && !keys_.empty()) {
      keys_.pop_front();  // a key without a character
    } else if (key == 8) {
      if (!line.empty()) line.pop_back();
    } else if (key >= 32) {
      line.push_back(static_cast<char>(key));
    }
  }
  return line;
}

void WebDevice::FilesChanged() {
  kolorix_web_files_changed();
}

}  // namespace platform::web

// Entry points for the page's event handlers.
extern "C" {

EMSCRIPTEN_KEEPALIVE void kolorix_web_pointer(int buttons, double x, double y, double width,
                                              double height) {
  if (auto* device = platform::web::WebDevice::Active()) {
    device->OnPointer(buttons, x, y, width, height);
  }
}

EMSCRIPTEN_KEEPALIVE int kolorix_web_key(const char* key, int shortcut) {
  auto* device = platform::web::WebDevice::Active();
  return device != nullptr && device->OnKey(key, shortcut != 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void kolorix_web_quit() {
  if (auto* device = platform::web::WebDevice::Active()) device->OnQuit();
}
}
