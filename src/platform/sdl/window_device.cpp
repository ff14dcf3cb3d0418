#include "platform/sdl/window_device.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/machine_resources.h"
#include "platform/graphics/arrow_pointer.h"
#include "platform/graphics/cp437.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/picture_output.h"
#include "platform/input.h"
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
// A wait with nothing due has no end of its own.
constexpr std::uint64_t kForever = UINT64_MAX;
// Where a signal cannot wake the event wait (no pipes), this bounds how late it is noticed.
constexpr std::uint64_t kMaxIdleUs = 100'000;
// An open audio stream wakes its thread about 190 times a second; after this much silence
// (time enough for the sound server to play out the tone) it is closed, and the next tone
// opens a new one.
constexpr std::uint64_t kSilenceBeforeAudioCloses = 300'000;

double MicrosToMs(std::uint64_t us) {
  return static_cast<double>(us) / 1'000;
}

std::uint64_t MsToMicros(double ms) {
  return static_cast<std::uint64_t>(std::llround(ms * 1'000));
}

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

// `a` mixed with `b` by weight / 256, each channel on its own.
std::uint32_t MixArgb(std::uint32_t a, std::uint32_t b, int weight) {
  const auto keep = static_cast<std::uint32_t>(256 - weight);
  const auto take = static_cast<std::uint32_t>(weight);
  const std::uint32_t redBlue =
      (((a & 0xFF00FFU) * keep + (b & 0xFF00FFU) * take) >> 8) & 0xFF00FFU;
  const std::uint32_t green = (((a & 0xFF00U) * keep + (b & 0xFF00U) * take) >> 8) & 0xFF00U;
  return 0xFF000000U | redBlue | green;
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
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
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

void WindowDevice::SetScaling(Scaling scaling) {
  scaling_ = scaling;
  windowDirty_ = true;
}

bool WindowDevice::OpenGraphics() {
  if (window_ != nullptr) return true;
  if (!videoUp_ && DetectDisplay() == DisplayKind::none) return false;
  // The picture is drawn straight into the window's own surface (on X11 shared memory):
  // no GL driver is loaded, which keeps the program small, and only the changed rectangles
  // are sent. The picture is only 640 x 480 and changes rarely; the GPU would gain nothing.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
  }
  if (window_ == nullptr || SDL_GetWindowSurface(window_) == nullptr) {
    DestroyWindow();
    return false;
  }
  staging_.assign(std::size_t{kScreenWidth} * kScreenHeight, 0);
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
    window_ = nullptr;
    return;
  }
  if (cursor_ != nullptr) SDL_FreeCursor(cursor_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  cursor_ = nullptr;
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
  ApplyMotion();
}

void WindowDevice::ApplyMotion() {
  if (!pendingMotion_) return;
  const Point p = ToPicture(pendingMotion_->x, pendingMotion_->y);
  pendingMotion_.reset();
  mouse_.x = p.x;
  mouse_.y = p.y;
  Input().Moved(p.x, p.y);
}

void WindowDevice::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window.event);
      break;
    case SDL_MOUSEMOTION:
      // Only where the pointer ends up counts: a fast mouse sends a thousand moves a second.
      pendingMotion_ = Point{event.motion.x, event.motion.y};
      break;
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
  pendingMotion_.reset();  // the press's own position is newer
  Point p = ToPicture(button.x, button.y);
  mouse_.x = p.x;
  mouse_.y = p.y;
  bool down = button.type == SDL_MOUSEBUTTONDOWN;
  mouse_.buttons = down ? (mouse_.buttons | bit) : (mouse_.buttons & ~bit);
  // SDL reports a finger on a touch screen as the mouse, marked by its id.
  const double reach = button.which == SDL_TOUCH_MOUSEID ? TouchReach() : 0;
  Input().ButtonsChanged(Milliseconds(), mouse_.buttons, p.x, p.y, reach);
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
  if (window_ != nullptr) SDL_GetWindowSizeInPixels(window_, &size.width, &size.height);
  return size;
}

double WindowDevice::TouchReach() const {
  double pixelsPerMm = kCssPixelsPerMm;
  float dotsPerInch = 0;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetDisplayDPI(display, &dotsPerInch, nullptr, nullptr) == 0 &&
      dotsPerInch > 0) {
    pixelsPerMm = dotsPerInch / 25.4;
  }
  const Rect picture = PictureRect(OutputSize(), scaling_);
  return picture.width > 0 ? kTouchReachMm * pixelsPerMm * kScreenWidth / picture.width : 0;
}

Point WindowDevice::ToPicture(int windowX, int windowY) const {
  return WindowToPicture(Point{windowX, windowY}, WindowSize(), OutputSize(), scaling_);
}

void WindowDevice::WaitForEvents(double ms) {
  const std::uint64_t wantedUs = std::isinf(ms) ? kForever : MsToMicros(std::max(ms, 0.0));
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
  std::uint64_t timeout = SignalsWakeTheEventWait() ? wantedUs : std::min(wantedUs, kMaxIdleUs);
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
  const int got =
      timeoutUs == kForever
          ? SDL_WaitEvent(&event)
          : SDL_WaitEventTimeout(
                &event, static_cast<int>(std::min<std::uint64_t>(timeoutUs / 1'000, INT_MAX)));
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
  mouse_ = PointerInPicture(mouse_.buttons, x, y);
  if (window_ == nullptr || DisplayConnectionLost()) return;
  Point target = PictureToWindow(Point{mouse_.x, mouse_.y}, WindowSize(), OutputSize(), scaling_);
  SDL_WarpMouseInWindow(window_, target.x, target.y);
}

void WindowDevice::SetPointerVisible(bool visible) {
  pointerWanted_ = visible;
}

void WindowDevice::ToneOn(int hertz) {
  // A tone follows the drawing of a press: the pressed look goes up first, so it does not
  // wait for the tone and its pause.
  if (PresentWanted()) PresentNow();
  audio_.Open();
  audio_.Switch(ToneSwitchTime(), hertz);
  toneSounding_ = hertz > 0;
}

void WindowDevice::ToneOff() {
  toneEndUs_ = ToneSwitchTime();
  audio_.Switch(toneEndUs_, 0);
  toneSounding_ = false;
}

// A switch right after a pause belongs to the pause's planned end, not to the moment the
// pause came back, so a tone lasts its length even when a wait ran late.
std::uint64_t WindowDevice::ToneSwitchTime() {
  return MsToMicros(tones_.SwitchTime(MicrosToMs(MonotonicMicros())));
}

std::uint64_t WindowDevice::Milliseconds() {
  return (MonotonicMicros() - startUs_) / 1'000;
}

void WindowDevice::Sleep(int ms) {
  // Pauses in a row keep their planned timeline: one that ran late shortens the next.
  const std::uint64_t end = MsToMicros(tones_.SleepUntil(MicrosToMs(MonotonicMicros()), ms));
  // A timed step's picture goes up before its pause, however soon after the last present:
  // the pause absorbs the present's cost, so no step of an animation is left unseen.
  if (videoUp_ && PresentWanted()) PresentNow();
  for (;;) {
    // Not Poll(), which presents whenever one is due: a present that would run past the end
    // waits until after it, so the pause keeps its length.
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
      WaitForEvent(SignalsWakeTheEventWait() ? wait : std::min(wait, kMaxIdleUs));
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
#ifdef _WIN32
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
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
  if (window_ == nullptr || DisplayConnectionLost()) return false;
  if (windowDirty_ || shown_.Outdated()) return true;
  if (pointerWanted_ != pointerApplied_) return true;
  return softwarePointer_ && pointerWanted_ &&
         (drawnPointer_.x != mouse_.x || drawnPointer_.y != mouse_.y);
}

void WindowDevice::PresentIfDue() {
  if (!PresentWanted() || NextPresentDelayUs() > 0) return;
  PresentNow();
}

void WindowDevice::PresentNow() {
  bool pictureChanged = windowDirty_ || shown_.Outdated() ||
                        (softwarePointer_ && (pointerWanted_ || pointerApplied_));
  // Only a picture sent counts against the refresh: showing or hiding the system's pointer
  // (as the game does around its drawings) must not hold back the drawing that follows.
  if (pictureChanged) {
    lastPresentUs_ = MonotonicMicros();
    Present();
  }
  ApplyPointer();
}

void WindowDevice::Present() {
  std::uint64_t started = MonotonicMicros();
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const Size output{surface->w, surface->h};
  const Rect rect = PictureRect(output, scaling_);
  // The pointer grows with the picture, by the nearest whole factor.
  RebuildCursor(std::max(1, (rect.width + kScreenWidth / 2) / kScreenWidth));
  const bool first = !shown_.ShownOnce();
  const bool whole = windowDirty_;
  windowDirty_ = false;
  if (whole) {
    // A new or exposed surface: everything is drawn again, the bars black.
    changed_.Forget();
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  }
  std::vector<PictureArea> areas = changed_.Take();
  shown_.Record();
  AddPointerAreas(areas);
  auto* staging = reinterpret_cast<std::uint8_t*>(staging_.data());
  for (const PictureArea& area : areas) {
    ConvertArea(staging, kScreenWidth * 4, PixelLayout::kArgbWords, area);
  }
  if (!picturePath_.empty()) WritePicture(picturePath_, staging_.data());
  drawnPointer_ = Point{-1, -1};
  if (softwarePointer_ && pointerWanted_) {
    DrawArrow(staging_.data(), kScreenWidth, kScreenHeight, mouse_.x, mouse_.y);
    drawnPointer_ = Point{mouse_.x, mouse_.y};
  }
  SendAreas(surface, rect, areas, whole);
  presentCostUs_ = MonotonicMicros() - started;
  Trace((first ? "first-frame " : "frame ") + std::to_string(RealTimeNanos()));
  if (output.width != tracedOutput_.width || output.height != tracedOutput_.height) {
    tracedOutput_ = output;
    Trace("output " + std::to_string(output.width) + ' ' + std::to_string(output.height) + ' ' +
          std::to_string(rect.x) + ' ' + std::to_string(rect.y) + ' ' + std::to_string(rect.width) +
          ' ' + std::to_string(rect.height));
  }
}

// The pointer drawn into the picture: where it was (now to be wiped) and where it goes.
void WindowDevice::AddPointerAreas(std::vector<PictureArea>& areas) const {
  if (!softwarePointer_) return;
  static const PointerImage arrow = ArrowImage(1);
  const Point wanted = pointerWanted_ ? Point{mouse_.x, mouse_.y} : Point{-1, -1};
  for (const Point at : {drawnPointer_, wanted}) {
    if (at.x < 0) continue;
    const int left = std::max(at.x - arrow.hotX, 0);
    const int top = std::max(at.y - arrow.hotY, 0);
    const int right = std::min(at.x - arrow.hotX + arrow.width, kScreenWidth);
    const int bottom = std::min(at.y - arrow.hotY + arrow.height, kScreenHeight);
    if (left < right && top < bottom) areas.push_back({left, top, right - left, bottom - top});
  }
}

// Scales the areas of the staged picture into the window's surface (nearest neighbour) and
// sends only them to the screen.
void WindowDevice::SendAreas(SDL_Surface* surface, Rect rect, const std::vector<PictureArea>& areas,
                             bool whole) {
  if (rect.width <= 0 || rect.height <= 0) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  std::vector<SDL_Rect> sent;
  sent.reserve(areas.size());
  for (const PictureArea& area : areas) sent.push_back(ScaleArea(surface, rect, area));
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (!sent.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
  }
}

// The taps depend only on the picture rectangle's size, which changes only with the window.
void WindowDevice::PrepareTaps(Rect rect) {
  if (rect.width == tapsSize_.width && rect.height == tapsSize_.height) return;
  tapsSize_ = Size{rect.width, rect.height};
  columnTaps_ = SharpFilterTaps(rect.width, kScreenWidth);
  rowTaps_ = SharpFilterTaps(rect.height, kScreenHeight);
  for (auto& row : scaledRows_) row.resize(static_cast<std::size_t>(rect.width));
  mixedRow_.resize(static_cast<std::size_t>(rect.width));
}

// One picture row scaled across the output columns, kept in `slot` for the next output row.
const std::uint32_t* WindowDevice::ScaledRow(int pictureRow, Span columns, int slot) {
  std::uint32_t* scaled = scaledRows_[slot].data();
  if (scaledRowSource_[slot] != pictureRow) {
    scaledRowSource_[slot] = pictureRow;
    const std::uint32_t* source = staging_.data() + std::size_t{kScreenWidth} * pictureRow;
    for (int c = columns.first; c < columns.end; ++c) {
      const FilterTap& tap = columnTaps_[static_cast<std::size_t>(c)];
      scaled[c] = tap.weight == 0 ? source[tap.first]
                                  : MixArgb(source[tap.first], source[tap.second], tap.weight);
    }
  }
  return scaled;
}

// Scales one changed area into the surface. The output rectangle covers every output pixel
// whose taps read the area, so a mixed edge pixel next to it is drawn again too.
SDL_Rect WindowDevice::ScaleArea(SDL_Surface* surface, Rect rect, PictureArea area) {
  PrepareTaps(rect);
  const Span columns = OutputSpan(columnTaps_, area.x, area.x + area.width);
  const Span rows = OutputSpan(rowTaps_, area.y, area.y + area.height);
  const SDL_Rect target{rect.x + columns.first, rect.y + rows.first, columns.end - columns.first,
                        rows.end - rows.first};
  if (target.w <= 0 || target.h <= 0) return target;
  scaledRowSource_[0] = scaledRowSource_[1] = -1;
  const Uint32 format = surface->format->format;
  const bool direct = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
  for (int r = rows.first; r < rows.end; ++r) {
    const FilterTap& tap = rowTaps_[static_cast<std::size_t>(r)];
    // The slot follows the row's parity, so the two rows an output row mixes never share one.
    const std::uint32_t* line = ScaledRow(tap.first, columns, tap.first & 1);
    if (tap.weight != 0) {
      const std::uint32_t* next = ScaledRow(tap.second, columns, tap.second & 1);
      for (int c = columns.first; c < columns.end; ++c) {
        mixedRow_[c] = MixArgb(line[c], next[c], tap.weight);
      }
      line = mixedRow_.data();
    }
    auto* row = static_cast<std::uint8_t*>(surface->pixels) +
                static_cast<std::ptrdiff_t>(rect.y + r) * surface->pitch +
                static_cast<std::ptrdiff_t>(target.x) * surface->format->BytesPerPixel;
    if (direct) {
      std::memcpy(row, line + columns.first, static_cast<std::size_t>(target.w) * 4);
    } else {
      SDL_ConvertPixels(target.w, 1, SDL_PIXELFORMAT_ARGB8888, line + columns.first, target.w * 4,
                        format, row, surface->pitch);
    }
  }
  return target;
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
