#include "platform/web/web_device.h"

#include <emscripten/emscripten.h>
#include <emscripten/heap.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "platform/files/machine_resources.h"
#include "platform/graphics/arrow_pointer.h"
#include "platform/graphics/cp437.h"
#include "platform/input.h"
#include "platform/pacer.h"
#include "platform/web/input_mapping.h"
#include "platform/web/web_bridge.h"

namespace platform::web {
namespace {

WebDevice* activeDevice = nullptr;

double NowMs() {
  return emscripten_get_now();
}

}  // namespace

WebDevice::WebDevice() : rgba_(std::size_t{kScreenWidth} * kScreenHeight), startMs_(NowMs()) {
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

void WebDevice::OnPointer(int buttons, double x, double y, double width, double height,
                          double pixelsPerMm) {
  PicturePoint point = CanvasToPicture(x, y, width, height);
  const double reach = width > 0 ? kTouchReachMm * pixelsPerMm * kScreenWidth / width : 0;
  buttons &= 7;
  if (buttons == buttons_) {
    Input().Moved(point.x, point.y);
    return;
  }
  buttons_ = buttons;
  Input().ButtonsChanged(Milliseconds(), buttons, point.x, point.y, reach);
}

bool WebDevice::OnKey(const std::string& key, bool shortcut) {
  std::string bytes = KeyBytes(key, shortcut);
  if (bytes.empty()) return false;
  // A key that finds the buffer full is still the game's, not the browser's.
  Input().KeyTyped(bytes);
  return true;
}

void WebDevice::OnQuit() {
  quit_ = true;
}

DisplayKind WebDevice::DetectDisplay() {
  return kolorix_web_canvas_ready() != 0 ? DisplayKind::vga : DisplayKind::none;
}

bool WebDevice::OpenGraphics() {
  if (kolorix_web_canvas_ready() == 0) return false;
  graphicsOpen_ = true;
  shown_.Forget();
  changed_.Forget();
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

// Input arrives only while the program waits, and the canvas shows a picture only once the
// page has its turn; both happen in WaitForEvents, which the pacer calls often enough.
void WebDevice::Poll() {}

void WebDevice::WaitForEvents(double ms) {
  Wait(ms, true);
}

void WebDevice::Wait(double ms, bool wakeOnInput) {
  PresentIfChanged();
  if (pointerWanted_ != pointerShown_ && graphicsOpen_) {
    pointerShown_ = pointerWanted_;
    kolorix_web_show_pointer(pointerShown_ ? 1 : 0);
  }
  kolorix_web_wait(ms, wakeOnInput ? 1 : 0);
}

// Only what changed is converted, and the page is told which part that is: it draws that
// part straight from these pixels, with no copy or comparison of its own.
void WebDevice::PresentIfChanged() {
  if (!graphicsOpen_ || !shown_.Outdated()) return;
  auto* bytes = reinterpret_cast<std::uint8_t*>(rgba_.data());
  int left = kScreenWidth;
  int top = kScreenHeight;
  int right = 0;
  int bottom = 0;
  for (const PictureArea& area : changed_.Take()) {
    ConvertArea(bytes, kScreenWidth * 4, PixelLayout::kRgbaBytes, area);
    left = std::min(left, area.x);
    top = std::min(top, area.y);
    right = std::max(right, area.x + area.width);
    bottom = std::max(bottom, area.y + area.height);
  }
  shown_.Record();
  kolorix_web_present(bytes, left, top, std::max(0, right - left), std::max(0, bottom - top));
}

bool WebDevice::QuitRequested() {
  return quit_;
}

// A page cannot move the system pointer; the game's position follows the next real move.
void WebDevice::SetMousePosition(int, int) {}

// Applied at the next wait, so the hides around every drawing never flicker.
void WebDevice::SetPointerVisible(bool visible) {
  pointerWanted_ = visible;
}

void WebDevice::SetTypingWanted(bool wanted) {
  kolorix_web_typing(wanted ? 1 : 0);
}

void WebDevice::Switch(int hertz) {
  if (hertz == sounding_) return;
  sounding_ = hertz;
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
}

TimeOfDay WebDevice::Now() {
  int hundredths = kolorix_web_time_of_day();
  return TimeOfDay{hundredths / 360'000, hundredths / 6'000 % 60, hundredths / 100 % 60,
                   hundredths % 100};
}

std::int64_t WebDevice::FreeDiskBytes() {
  // Browsers tell a page nothing of the disk; their storage quota is far above what the game
  // ever writes (the 2,580-byte Hall of Fame, and window pictures only when memory is short).
  return kRoomAssumedBytes;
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
  return EditLine([this]() -> std::optional<std::uint8_t> {
    while (Input().KeysWaiting() == 0 && !quit_) Wait(Pacer::kLongIdleWaitMs, true);
    if (Input().KeysWaiting() == 0) return std::nullopt;
    return Input().TakeKey();
  });
}

void WebDevice::FilesChanged() {
  kolorix_web_files_changed();
}

}  // namespace platform::web

// Entry points for the page's event handlers.
extern "C" {

EMSCRIPTEN_KEEPALIVE void kolorix_web_pointer(int buttons, double x, double y, double width,
                                              double height, double pixelsPerMm) {
  if (auto* device = platform::web::WebDevice::Active()) {
    device->OnPointer(buttons, x, y, width, height, pixelsPerMm);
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
