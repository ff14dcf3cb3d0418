#include "platform/sdl/window_device.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/arrow_pointer.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/machine_resources.h"
#include "platform/picture_output.h"
#include "platform/sdl/application_identity.h"
#include "platform/sdl/display_connection.h"
#include "platform/sdl/failure_notice.h"
#include "platform/sdl/key_mapping.h"
#include "platform/sdl/quit_signals.h"
#include "platform/sdl/terminal.h"
#include "platform/sdl/video_driver_choice.h"
#include "platform/sdl/window_icon.h"
#include "platform/sdl/window_manager_size.h"

namespace platform::sdl {
namespace {

constexpr std::uint64_t kPumpIntervalUs = 1'000;
// With nothing due, an idle wait ends only for an event; the limit bounds how late a quit
// signal, which cannot wake SDL's wait, is noticed. Waking 60 times a second instead would
// cost about 0.7 % of a core in X11 round trips alone.
constexpr std::uint64_t kMaxIdleUs = 100'000;
// The longest tone the game plays is 100 ms; a tone left on longer no longer holds the
// picture back.
constexpr std::uint64_t kToneHoldsPresentsUs = 150'000;
// An open audio stream wakes its thread about 190 times a second; after this much silence
// it is closed, and the next tone opens a new one.
constexpr std::uint64_t kSilenceBeforeAudioCloses = 2'000'000;

const char* EnvironmentPath(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

std::uint64_t RealTimeNanos() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count());
}

int ButtonBit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

// Drivers that draw into memory, which nobody sees.
bool DrawsIntoMemory(std::string_view videoDriver) {
  return videoDriver == "offscreen" || videoDriver == "dummy" || videoDriver == "evdev";
}

// Where no real display can be opened, SDL falls back to drivers that draw into memory;
// those count only when asked for by name (the device tests do).
bool ShowsOnScreen(const char* videoDriver) {
  if (videoDriver == nullptr) return false;
  std::string_view name = videoDriver;
  if (!DrawsIntoMemory(name)) return true;
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  return requested != nullptr && name == requested;
}

// The first window: framed, twice the picture where the desktop has room, centred.
SDL_Rect DefaultWindowRect(int displayIndex) {
  SDL_Rect usable{0, 0, kScreenWidth, kScreenHeight};
  SDL_GetDisplayUsableBounds(displayIndex, &usable);
  const Size size = DefaultWindowSize(Size{usable.w, usable.h});
  return {usable.x + (usable.w - size.width) / 2, usable.y + (usable.h - size.height) / 2,
          size.width, size.height};
}

bool IsFullScreen(SDL_Window* window) {
  return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Writes the picture as a binary PPM, renamed into place so a reader never sees half.
void WritePicture(const std::string& path, const std::uint32_t* argb) {
  std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << "P6\n" << kScreenWidth << ' ' << kScreenHeight << "\n255\n";
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
      char rgb[3] = {static_cast<char>(argb[i] >> 16), static_cast<char>(argb[i] >> 8),
                     static_cast<char>(argb[i])};
      out.write(rgb, 3);
    }
  }
  std::error_code ignored;
  std::filesystem::rename(temporary, path, ignored);
}

}  // namespace

WindowDevice::WindowDevice(bool startInWindow)
    : startInWindow_(startInWindow), startUs_(MonotonicMicros()) {
  // A closed terminal (SIGHUP) and SIGQUIT are requests to end like any other: the table is
  // saved. A reader that went away (SIGPIPE) only makes terminal writes fail.
  HandleQuitSignals();
  std::signal(SIGPIPE, SIG_IGN);
  if (const char* path = EnvironmentPath("KOLORIX_TRACE")) trace_ = std::fopen(path, "w");
  if (const char* path = EnvironmentPath("KOLORIX_TRACE_PICTURE")) picturePath_ = path;
}

WindowDevice::~WindowDevice() {
  DestroyWindow();
  if (trace_ != nullptr) std::fclose(trace_);
  if (!DisplayConnectionLost()) SDL_Quit();
}

DisplayKind WindowDevice::DetectDisplay() {
  // Our own handlers turn SIGINT and SIGTERM into the regular end, in text mode too.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!videoUp_) {
    NameTheApplication();
    ChooseVideoDrivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return DisplayKind::none;
    if (!ShowsOnScreen(SDL_GetCurrentVideoDriver())) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return DisplayKind::none;
    }
    videoUp_ = true;
  }
  if (SDL_GetNumVideoDisplays() < 1) return DisplayKind::none;
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return DisplayKind::none;
  if (mode.w < kScreenWidth || mode.h < kScreenHeight) return DisplayKind::other;
  if (mode.refresh_rate > 0) refreshUs_ = 1'000'000 / static_cast<std::uint64_t>(mode.refresh_rate);
  return DisplayKind::vga;
}

bool WindowDevice::OpenGraphics() {
  if (window_ != nullptr) return true;
  if (!videoUp_ && DetectDisplay() == DisplayKind::none) return false;
  // The software renderer loads no GL driver, which keeps the program small; the picture
  // is only 640 x 480 and changes rarely, so nothing is gained from the GPU.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The window opens borderless over the whole display and becomes full-screen once the
  // first frames are up: switching a mapped X11 window makes SDL wait up to 100 ms for the
  // window manager, and the opening screens should not wait for that.
  SDL_Rect display{0, 0, kScreenWidth, kScreenHeight};
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (startInWindow_) {
    // Framed at the size the first switch to a window would give it.
    display = DefaultWindowRect(0);
  } else {
    SDL_GetDisplayBounds(0, &display);
    flags |= SDL_WINDOW_BORDERLESS;
  }
  window_ = SDL_CreateWindow("Kolorix", display.x, display.y, display.w, display.h, flags);
  fullScreenPending_ = !startInWindow_;
  windowedSizeChosen_ = startInWindow_;
  if (window_ != nullptr) {
    SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);
    SetWindowIcon(window_);
    if (startInWindow_) TrustRealWindowSize(window_);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ != nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kScreenWidth, kScreenHeight);
  }
  if (texture_ == nullptr) {
    DestroyWindow();
    return false;
  }
  WatchDisplayConnection(window_);
  SDL_StartTextInput();
  SDL_ShowCursor(SDL_DISABLE);
  pointerApplied_ = false;
  windowDirty_ = true;
  SetMousePosition(mouse_.x, mouse_.y);
  return true;
}

void WindowDevice::DestroyWindow() {
  if (DisplayConnectionLost()) {
    // Nothing of it is left to destroy, and SDL would wait for the server's answer forever.
    cursor_ = nullptr;
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    return;
  }
  if (cursor_ != nullptr) SDL_FreeCursor(cursor_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  cursor_ = nullptr;
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  cursorScale_ = 0;
}

void WindowDevice::CloseGraphics() {
  DestroyWindow();
}

bool WindowDevice::MouseDriverPresent() {
  return true;
}

void WindowDevice::Poll() {
  if (videoUp_) PumpAndPresent();
}

void WindowDevice::PumpAndPresent() {
  if (MonotonicMicros() - lastPumpUs_ >= kPumpIntervalUs) PumpEvents();
  PresentIfDue();
}

void WindowDevice::PumpEvents() {
  lastPumpUs_ = MonotonicMicros();
  if (DisplayConnectionLost()) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event);
}

void WindowDevice::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window.event);
      break;
    case SDL_MOUSEMOTION: {
      Point p = ToPicture(event.motion.x, event.motion.y);
      mouse_.x = p.x;
      mouse_.y = p.y;
      Input().Moved(p.x, p.y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      HandleButton(event.button);
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key);
      break;
    case SDL_TEXTINPUT:
      PushKeyBytes(TextBytes(event.text.text));
      break;
    default:
      break;
  }
}

void WindowDevice::HandleWindowEvent(Uint8 change) {
  switch (change) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      windowDirty_ = true;
      break;
    default:
      break;
  }
}

void WindowDevice::HandleButton(const SDL_MouseButtonEvent& button) {
  int bit = ButtonBit(button.button);
  if (bit == 0) return;
  Point p = ToPicture(button.x, button.y);
  mouse_.x = p.x;
  mouse_.y = p.y;
  bool down = button.type == SDL_MOUSEBUTTONDOWN;
  mouse_.buttons = down ? (mouse_.buttons | bit) : (mouse_.buttons & ~bit);
  Input().ButtonsChanged(Milliseconds(), mouse_.buttons, p.x, p.y);
  if (down) {
    Trace("press " + std::to_string(bit) + ' ' + std::to_string(p.x) + ' ' + std::to_string(p.y));
  }
}

void WindowDevice::HandleKeyDown(const SDL_KeyboardEvent& key) {
  if (IsWindowToggle(key.keysym.sym, key.keysym.mod)) {
    if (key.repeat == 0) ToggleFullScreen();
    return;
  }
  PushKeyBytes(KeyDownBytes(key.keysym.sym, key.keysym.mod));
}

void WindowDevice::PushKeyBytes(const std::string& bytes) {
  if (!Input().KeyTyped(bytes)) return;
  std::string traced = "keys";
  for (char c : bytes) traced += ' ' + std::to_string(static_cast<unsigned char>(c));
  Trace(traced);
}

void WindowDevice::ToggleFullScreen() {
  if (window_ == nullptr || DisplayConnectionLost()) return;
  fullScreenPending_ = false;
  bool leaving = IsFullScreen(window_);
  SDL_SetWindowFullscreen(window_, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (leaving && !windowedSizeChosen_) {
    // The first window; later switches return to whatever the player made of it.
    windowedSizeChosen_ = true;
    const SDL_Rect rect = DefaultWindowRect(SDL_GetWindowDisplayIndex(window_));
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, rect.w, rect.h);
    SDL_SetWindowPosition(window_, rect.x, rect.y);
    TrustRealWindowSize(window_);
  }
  windowDirty_ = true;
  Trace(leaving ? "window" : "fullscreen");
}

Size WindowDevice::WindowSize() const {
  Size size;
  if (window_ != nullptr) SDL_GetWindowSize(window_, &size.width, &size.height);
  return size;
}

Size WindowDevice::OutputSize() const {
  Size size;
  if (renderer_ != nullptr) SDL_GetRendererOutputSize(renderer_, &size.width, &size.height);
  return size;
}

Point WindowDevice::ToPicture(int windowX, int windowY) const {
  return WindowToPicture(Point{windowX, windowY}, WindowSize(), OutputSize());
}

void WindowDevice::WaitForEvents(double ms) {
  const auto wantedUs = static_cast<std::uint64_t>(std::max(ms, 0.0) * 1'000);
  if (!videoUp_) {
    std::this_thread::sleep_for(std::chrono::microseconds(std::min(wantedUs, kMaxIdleUs)));
    return;
  }
  if (wantedUs == 0) return;
  // Slow set-up waits for the first moment the game has nothing to do, so it does not hold
  // up the opening screens.
  if (!waitedOnce_) {
    waitedOnce_ = true;
    Trace("first-wait " + std::to_string(RealTimeNanos()));
  }
  if (fullScreenPending_ && shown_.ShownOnce()) ToggleFullScreen();
  audio_.Prepare();
  audio_.ReleaseIfSilent();
  std::uint64_t timeout = std::min(wantedUs, kMaxIdleUs);
  if (audio_.Playing() && !toneSounding_) {
    std::uint64_t silentUs = MonotonicMicros() - toneEndUs_;
    if (silentUs >= kSilenceBeforeAudioCloses) {
      audio_.Close();
    } else {
      timeout = std::min(timeout, kSilenceBeforeAudioCloses - silentUs);
    }
  }
  if (PresentWanted()) timeout = std::min(timeout, NextPresentDelayUs());
  WaitForEvent(timeout);
  PresentIfDue();
}

void WindowDevice::WaitForEvent(std::uint64_t timeoutUs) {
  if (timeoutUs < 1'000 || DisplayConnectionLost()) {
    // SDL waits in whole milliseconds; shorter waits sleep so that they do not spin.
    if (timeoutUs > 0) std::this_thread::sleep_for(std::chrono::microseconds(timeoutUs));
    return;
  }
  SDL_Event event;
  int got = SDL_WaitEventTimeout(&event, static_cast<int>(timeoutUs / 1'000));
  lastPumpUs_ = MonotonicMicros();  // the wait has just pumped
  if (got != 0) {
    HandleEvent(event);
    PumpEvents();
  }
}

std::uint64_t WindowDevice::NextPresentDelayUs() const {
  std::uint64_t since = MonotonicMicros() - lastPresentUs_;
  return since >= refreshUs_ ? 0 : refreshUs_ - since;
}

bool WindowDevice::QuitRequested() {
  return closeRequested_ || QuitSignalled() || DisplayConnectionLost();
}

void WindowDevice::SetMousePosition(int x, int y) {
  mouse_.x = std::clamp(x, 0, kScreenWidth - 1);
  mouse_.y = std::clamp(y, 0, kScreenHeight - 1);
  if (window_ == nullptr || DisplayConnectionLost()) return;
  Point target = PictureToWindow(Point{mouse_.x, mouse_.y}, WindowSize(), OutputSize());
  SDL_WarpMouseInWindow(window_, target.x, target.y);
}

void WindowDevice::SetPointerVisible(bool visible) {
  pointerWanted_ = visible;
}

void WindowDevice::ToneOn(int hertz) {
  std::uint64_t now = MonotonicMicros();
  audio_.Open();
  audio_.Switch(now, hertz);
  toneSounding_ = hertz > 0;
  toneStartUs_ = now;
}

void WindowDevice::ToneOff() {
  toneEndUs_ = MonotonicMicros();
  audio_.Switch(toneEndUs_, 0);
  toneSounding_ = false;
}

std::uint64_t WindowDevice::Milliseconds() {
  return (MonotonicMicros() - startUs_) / 1'000;
}

void WindowDevice::Sleep(int ms) {
  std::uint64_t end = MonotonicMicros() + static_cast<std::uint64_t>(std::max(ms, 0)) * 1'000;
  for (;;) {
    // Not Poll(), which presents whenever one is due: a present that would run past the end
    // waits until after it, so a 10 ms click tone lasts 10 ms.
    if (videoUp_) {
      if (MonotonicMicros() - lastPumpUs_ >= kPumpIntervalUs) PumpEvents();
      std::uint64_t left = end - std::min(end, MonotonicMicros());
      if (left > 2 * presentCostUs_) PresentIfDue();
    }
    std::uint64_t now = MonotonicMicros();
    if (now >= end || QuitRequested()) return;
    std::uint64_t wait = end - now;
    if (videoUp_ && PresentWanted() && wait > 2 * presentCostUs_) {
      wait = std::min(wait, NextPresentDelayUs());
    }
    if (videoUp_) {
      WaitForEvent(std::min(wait, kMaxIdleUs));
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(wait));
    }
  }
}

TimeOfDay WindowDevice::Now() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis / 10)};
}

std::int64_t WindowDevice::FreeDiskBytes() {
  return MachineFreeDiskBytes();
}

std::int64_t WindowDevice::FreeHeapBytes() {
  return MachineFreeHeapBytes();
}

void WindowDevice::WriteTextLine(std::string_view cp437) {
  WriteTerminalLine(cp437);
  textScreen_ += ToUtf8(cp437) + '\n';
}

std::string WindowDevice::ReadTextLine() {
  // With a display there, the message shows in a box too: closing it is the Enter it asks
  // for, since a game started from a menu has no terminal to press Enter in.
  if (ShowNotice(std::exchange(textScreen_, {}))) return {};
  return ReadTerminalLine([this] { return QuitRequested(); });
}

bool WindowDevice::ShowNotice(const std::string& utf8) {
  if (!videoUp_ || utf8.empty() || DisplayConnectionLost()) return false;
  std::string traced = "notice ";
  for (char c : utf8) traced += c == '\n' ? ' ' : c;
  Trace(traced);
  return ShowFailureNotice(utf8) || ShowNoticePicture(utf8);
}

// Where no message box can be shown (an X server without core fonts and no zenity), the
// reason goes into the game's own picture until the person dismisses it; not on a display
// that draws into memory, where nobody could see it or press the key that ends it.
bool WindowDevice::ShowNoticePicture(const std::string& utf8) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || DrawsIntoMemory(driver) || !OpenGraphics()) return false;
  ResetColourTable();
  ResetDrawingState();
  SetBackgroundColour(0);
  ClearScreen();
  SetDrawingColour(15);
  constexpr std::size_t kColumns = 78;
  int y = 16;
  std::istringstream lines(ToCp437(utf8 + "\n[Enter]"));
  for (std::string line; std::getline(lines, line);) {
    for (std::size_t at = 0; at == 0 || at < line.size(); at += kColumns, y += 12) {
      DrawText(8, y, std::string_view(line).substr(std::min(at, line.size()), kColumns));
    }
  }
  pointerWanted_ = true;
  Trace("notice-picture");
  WaitUntilDismissed();
  CloseGraphics();
  return true;
}

// Enter, Esc, a click or the close button; or a quit signal, a lost display.
void WindowDevice::WaitUntilDismissed() {
  while (!QuitRequested()) {
    PresentIfDue();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 20) == 0) continue;
    const SDL_Keycode key = event.type == SDL_KEYDOWN ? event.key.keysym.sym : SDLK_UNKNOWN;
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE ||
        event.type == SDL_MOUSEBUTTONUP || event.type == SDL_QUIT) {
      return;
    }
    if (event.type == SDL_WINDOWEVENT) HandleWindowEvent(event.window.event);
  }
}

bool WindowDevice::PresentWanted() const {
  if (renderer_ == nullptr || DisplayConnectionLost()) return false;
  // A tone is followed by a delay of its length; a present inside it would lengthen the tone
  // (a 10 ms click could become 20). The picture follows once the tone is off.
  if (toneSounding_ && MonotonicMicros() - toneStartUs_ < kToneHoldsPresentsUs) return false;
  if (windowDirty_ || shown_.Outdated()) return true;
  if (pointerWanted_ != pointerApplied_) return true;
  return softwarePointer_ && pointerWanted_ &&
         (drawnPointer_.x != mouse_.x || drawnPointer_.y != mouse_.y);
}

void WindowDevice::PresentIfDue() {
  if (!PresentWanted() || NextPresentDelayUs() > 0) return;
  lastPresentUs_ = MonotonicMicros();
  bool pictureChanged = windowDirty_ || shown_.Outdated() ||
                        (softwarePointer_ && (pointerWanted_ || pointerApplied_));
  if (pictureChanged) Present();
  ApplyPointer();
}

void WindowDevice::Present() {
  std::uint64_t started = MonotonicMicros();
  Size output = OutputSize();
  Rect rect = PictureRect(output);
  RebuildCursor(WholeScaleFactor(output));
  const bool first = !shown_.ShownOnce();
  windowDirty_ = false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
  auto* bytes = static_cast<std::uint8_t*>(pixels);
  ConvertPicture(bytes, pitch, PixelLayout::kArgbWords);
  shown_.Record();
  if (!picturePath_.empty() && pitch == kScreenWidth * 4) {
    WritePicture(picturePath_, static_cast<const std::uint32_t*>(pixels));
  }
  drawnPointer_ = Point{-1, -1};
  if (softwarePointer_ && pointerWanted_ && pitch == kScreenWidth * 4) {
    DrawArrow(static_cast<std::uint32_t*>(pixels), kScreenWidth, kScreenHeight, mouse_.x, mouse_.y);
    drawnPointer_ = Point{mouse_.x, mouse_.y};
  }
  SDL_UnlockTexture(texture_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
  presentCostUs_ = MonotonicMicros() - started;
  Trace((first ? "first-frame " : "frame ") + std::to_string(RealTimeNanos()));
  if (output.width != tracedOutput_.width || output.height != tracedOutput_.height) {
    tracedOutput_ = output;
    Trace("output " + std::to_string(output.width) + ' ' + std::to_string(output.height) + ' ' +
          std::to_string(rect.x) + ' ' + std::to_string(rect.y) + ' ' + std::to_string(rect.width) +
          ' ' + std::to_string(rect.height));
  }
}

void WindowDevice::ApplyPointer() {
  pointerApplied_ = pointerWanted_;
  SDL_ShowCursor(pointerWanted_ && !softwarePointer_ ? SDL_ENABLE : SDL_DISABLE);
}

void WindowDevice::RebuildCursor(int factor) {
  // The cursor is sized in window units, which are larger than pixels on HiDPI screens.
  Size window = WindowSize();
  Size output = OutputSize();
  int scale = std::max(factor, 1);
  if (output.width > 0 && window.width > 0) {
    scale = std::max(1, (scale * window.width + output.width / 2) / output.width);
  }
  if (scale == cursorScale_ && (cursor_ != nullptr || softwarePointer_)) return;
  cursorScale_ = scale;
  PointerImage image = ArrowImage(scale);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      image.argb.data(), image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Cursor* cursor =
      surface != nullptr ? SDL_CreateColorCursor(surface, image.hotX, image.hotY) : nullptr;
  if (surface != nullptr) SDL_FreeSurface(surface);
  if (cursor == nullptr) {
    softwarePointer_ = true;
    return;
  }
  SDL_SetCursor(cursor);
  if (cursor_ != nullptr) SDL_FreeCursor(cursor_);
  cursor_ = cursor;
}

void WindowDevice::Trace(const std::string& line) {
  if (trace_ == nullptr) return;
  std::fputs(line.c_str(), trace_);
  std::fputc('\n', trace_);
  std::fflush(trace_);
}

}  // namespace platform::sdl
