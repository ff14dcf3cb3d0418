// The whole device on SDL's offscreen video driver: a real SDL window and software renderer
// that draw into memory, fed with synthetic SDL events. The offscreen display is 1024 x 768,
// so the picture sits at factor 1 with bars of 192 and 144 pixels; it has no colour
// cursors, so the pointer is the one drawn into the picture.
#include "platform/sdl/window_device.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/input.h"
#include "platform/pacer.h"
#include "platform/services.h"

namespace platform::sdl {
namespace {

constexpr int kBarX = (1024 - 640) / 2;
constexpr int kBarY = (768 - 480) / 2;

struct Pixel {
  int r, g, b;
  bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
  return out << "(" << p.r << "," << p.g << "," << p.b << ")";
}

class WindowDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "none-for-these-tests", 1);
    ResetDrawingState();
    SetBackgroundColour(7);
    ClearScreen();
    auto device = std::make_unique<WindowDevice>();
    device_ = device.get();
    InstallDevice(std::move(device));
    SetQuitChecksEnabled(true);
    ASSERT_EQ(device_->DetectDisplay(), DisplayKind::vga);
    // The timer thread that ends ReadFor's quiet waits starts here, outside any measurement.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    ASSERT_TRUE(device_->OpenGraphics());
    window_ = SDL_GetWindowFromID(1);
    ASSERT_NE(window_, nullptr);
    PresentNow();
  }

  void TearDown() override { InstallDevice(nullptr); }

  // Events are pumped at most every millisecond; this waits for the next pump.
  static void Settle() { SDL_Delay(2); }

  // Polls past the display refresh, so that a pending present happens.
  void PresentNow() {
    device_->Sleep(20);
    device_->Poll();
  }

  Pixel At(int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    EXPECT_NE(surface, nullptr);
    Uint32 value = 0;
    std::memcpy(&value,
                static_cast<const Uint8*>(surface->pixels) + y * surface->pitch +
                    x * surface->format->BytesPerPixel,
                surface->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return Pixel{r, g, b};
  }

  void Push(SDL_Event event) {
    event.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
  void MoveTo(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window_);
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
  }
  void Button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window_);
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  void Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(window_);
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    Push(e);
  }
  void Key(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window_);
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = modifiers;
    Push(e);
  }

  WindowDevice* device_ = nullptr;
  SDL_Window* window_ = nullptr;
};

const Pixel kBlack{0, 0, 0};
const Pixel kLightGrey{170, 170, 170};
const Pixel kWhite{255, 255, 255};
const Pixel kRed{170, 0, 0};
const Pixel kOrangeRegister{113, 227, 81};  // 13 after the start-up colour table change

TEST_F(WindowDeviceTest, ShowsThePictureCentredInBlackBarsThroughTheColourTable) {
  SetPixel(0, 0, 15);
  SetPixel(639, 479, 4);
  SetPixel(320, 240, 13);
  PresentNow();
  EXPECT_EQ(At(kBarX, kBarY), kWhite);
  EXPECT_EQ(At(kBarX + 639, kBarY + 479), kRed);
  EXPECT_EQ(At(kBarX + 1, kBarY + 1), kLightGrey);
  EXPECT_EQ(At(kBarX - 1, kBarY), kBlack);
  EXPECT_EQ(At(kBarX, kBarY - 1), kBlack);
  EXPECT_EQ(At(kBarX + 640, kBarY + 479), kBlack);
  EXPECT_EQ(At(kBarX + 639, kBarY + 480), kBlack);
  EXPECT_EQ(At(0, 0), kBlack);
  // The table is read when presenting: loading a register shows at the next present.
  LoadColourRegister(13, 28, 56, 20);
  ShowRegisterForNumber(13, 13);
  PresentNow();
  EXPECT_EQ(At(kBarX + 320, kBarY + 240), kOrangeRegister);
}

// A present writes only the rows and columns that changed; an exposed window gets all of
// it again. A pixel scribbled into the window's surface shows which parts were written.
TEST_F(WindowDeviceTest, APresentWritesOnlyWhatChangedAndAnExposureEverything) {
  Settle();
  PresentNow();  // the window's own first events have come and gone
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  ASSERT_NE(surface, nullptr);
  const auto scribble = [&](int x, int y) {
    const Uint32 blue = SDL_MapRGB(surface->format, 0, 0, 255);
    std::memcpy(static_cast<Uint8*>(surface->pixels) + y * surface->pitch +
                    x * surface->format->BytesPerPixel,
                &blue, surface->format->BytesPerPixel);
  };
  scribble(kBarX + 10, kBarY + 10);
  scribble(kBarX + 200, kBarY + 101);
  SetPixel(200, 100, 15);
  SetPixel(500, 300, 4);
  PresentNow();
  EXPECT_EQ(At(kBarX + 200, kBarY + 100), kWhite);
  EXPECT_EQ(At(kBarX + 500, kBarY + 300), kRed);
  const Pixel kBlue{0, 0, 255};
  EXPECT_EQ(At(kBarX + 10, kBarY + 10), kBlue) << "an unchanged part was written";
  EXPECT_EQ(At(kBarX + 200, kBarY + 101), kBlue) << "the row below the change was written";
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(window_);
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  Push(e);
  Settle();
  PresentNow();
  EXPECT_EQ(At(kBarX + 10, kBarY + 10), kLightGrey);
  EXPECT_EQ(At(kBarX + 200, kBarY + 101), kLightGrey);
  EXPECT_EQ(At(kBarX + 200, kBarY + 100), kWhite);
}

TEST_F(WindowDeviceTest, PointerIsDrawnWhereTheMouseIsAndOnlyWhileShown) {
  MoveTo(kBarX + 100, kBarY + 50);
  device_->SetPointerVisible(true);
  PresentNow();
  EXPECT_EQ(At(kBarX + 100, kBarY + 50), kBlack) << "the arrow's tip";
  EXPECT_EQ(At(kBarX + 101, kBarY + 52), kWhite) << "its fill";
  // Hidden and shown again before the next present: no change on screen.
  device_->SetPointerVisible(false);
  device_->SetPointerVisible(true);
  PresentNow();
  EXPECT_EQ(At(kBarX + 101, kBarY + 52), kWhite);
  device_->SetPointerVisible(false);
  PresentNow();
  EXPECT_EQ(At(kBarX + 100, kBarY + 50), kLightGrey);
  EXPECT_EQ(At(kBarX + 101, kBarY + 52), kLightGrey);
}

// Reads the mouse the way a polling loop does, one read after the other, for `ms`
// milliseconds of real time; returns every read with the time it returned.
struct TimedRead {
  MouseState state;
  double atMs;
};
std::vector<TimedRead> ReadFor(double ms) {
  using Clock = std::chrono::steady_clock;
  std::vector<TimedRead> reads;
  const auto start = Clock::now();
  const auto since = [&] {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  // A quiet loop waits for input without limit: an event at the end lets it see the time.
  // (SDL's timer thread, made once, not a thread per call: a test counts processor time.)
  const SDL_TimerID alarm = SDL_AddTimer(
      static_cast<Uint32>(ms) + 1,
      [](Uint32, void*) -> Uint32 {
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        SDL_PushEvent(&e);
        return 0;
      },
      nullptr);
  while (since() < ms) {
    const MouseState state = ReadMouse();
    reads.push_back({state, since()});
  }
  SDL_RemoveTimer(alarm);
  return reads;
}

// Reads that the device does not sleep between follow each other within this, even on a
// loaded machine with sanitizers; a wait for input of the pacer lasts longer.
constexpr double kNoWaitMs = Pacer::kIdleWaitMs;

// The longest stretch between two reads of a run, in milliseconds.
double LongestGap(const std::vector<TimedRead>& reads, std::size_t from, std::size_t to) {
  double longest = 0;
  for (std::size_t i = from + 1; i < to && i < reads.size(); ++i) {
    longest = std::max(longest, reads[i].atMs - reads[i - 1].atMs);
  }
  return longest;
}

// A tap whose press and release arrive in one batch, and the pointer moving off at once:
// a whole stretch of reads sees the press where it happened, then the release, then the
// pointer where it is now.
TEST_F(WindowDeviceTest, APressAndReleaseInOneBatchIsHeldForEveryReadOfAPass) {
  Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, kBarX + 10, kBarY + 20);
  Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, kBarX + 10, kBarY + 20);
  MoveTo(kBarX + 300, kBarY + 200);
  Settle();
  const std::vector<TimedRead> reads = ReadFor(120);
  ASSERT_FALSE(reads.empty());
  std::size_t pressed = 0;
  while (pressed < reads.size() && reads[pressed].state.buttons == 1) {
    EXPECT_EQ(reads[pressed].state.x, 10) << "the press is seen where it happened";
    EXPECT_EQ(reads[pressed].state.y, 20);
    ++pressed;
  }
  ASSERT_GT(pressed, 20u) << "fewer reads saw the press than one pass of the main loop makes";
  ASSERT_LT(pressed, reads.size());
  EXPECT_GE(reads[pressed].atMs - reads[0].atMs, InputModel::kHoldMs - 2) << "held too briefly";
  EXPECT_LT(LongestGap(reads, 0, pressed + 1), kNoWaitMs) << "the device slept while delivering";
  for (std::size_t i = pressed; i < reads.size(); ++i) {
    EXPECT_EQ(reads[i].state.buttons, 0) << "read " << i;
  }
  EXPECT_EQ(reads.back().state.x, 300);
  EXPECT_EQ(reads.back().state.y, 200);
}

// The game sits in a polling wait long enough for the device to sleep between reads, and a
// quick click arrives while it sleeps: the click ends the sleep, and no read sleeps again
// until the press has been held and released.
TEST_F(WindowDeviceTest, AClickArrivingDuringAnIdleSleepWakesItAndIsHeldWithoutSleeping) {
  ReadFor(400);  // quiet for long: the reads sleep the longest waits now
  std::thread user([this] {
    SDL_Delay(150);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, kBarX + 40, kBarY + 14);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, kBarX + 40, kBarY + 14);
  });
  const std::vector<TimedRead> reads = ReadFor(400);
  user.join();
  std::size_t first = 0;
  while (first < reads.size() && reads[first].state.buttons == 0) ++first;
  ASSERT_LT(first, reads.size()) << "no read saw the click";
  EXPECT_GE(reads[first].atMs, 145.0);
  EXPECT_LT(reads[first].atMs, 165.0) << "the click did not end the sleep";
  std::size_t last = first;
  while (last < reads.size() && reads[last].state.buttons == 1) ++last;
  EXPECT_EQ(reads[first].state.x, 40);
  EXPECT_GT(last - first, 20u);
  ASSERT_LT(last, reads.size());
  EXPECT_GE(reads[last].atMs - reads[first].atMs, InputModel::kHoldMs - 2) << "held too briefly";
  EXPECT_LT(LongestGap(reads, first, last + 1), kNoWaitMs) << "the device slept while delivering";
  for (std::size_t i = last; i < reads.size(); ++i) EXPECT_EQ(reads[i].state.buttons, 0);
}

// A click during one of the game's pauses is kept for its next read; one that waited
// longer than a second is history.
TEST_F(WindowDeviceTest, AClickDuringAPauseIsDeliveredAfterItAndAStaleOneIsDropped) {
  Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, kBarX + 10, kBarY + 20);
  Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, kBarX + 10, kBarY + 20);
  Settle();
  PauseMs(300);  // the reveal of the hidden pegs, say
  MouseState state = ReadMouse();
  EXPECT_EQ(state.buttons, 1);
  EXPECT_EQ(state.x, 10);
  SDL_Delay(InputModel::kHoldMs + 5);
  EXPECT_EQ(ReadMouse().buttons, 0);

  Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, kBarX + 10, kBarY + 20);
  Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, kBarX + 10, kBarY + 20);
  Settle();
  PauseMs(1100);
  EXPECT_EQ(ReadMouse().buttons, 0);
}

TEST_F(WindowDeviceTest, ButtonsAndPositionsIncludingTheBars) {
  struct Case {
    Uint8 button;
    int windowX, windowY;
    int bits, x, y;
  };
  const Case cases[] = {
      {SDL_BUTTON_RIGHT, kBarX + 639, kBarY + 479, 2, 639, 479},
      {SDL_BUTTON_MIDDLE, 5, 5, 4, 0, 0},             // top-left bar corner
      {SDL_BUTTON_LEFT, 1023, 767, 1, 639, 479},      // bottom-right bar corner
      {SDL_BUTTON_LEFT, kBarX + 320, 10, 1, 320, 0},  // top bar
  };
  for (const Case& c : cases) {
    Button(SDL_MOUSEBUTTONDOWN, c.button, c.windowX, c.windowY);
    Settle();
    MouseState down = ReadMouse();
    EXPECT_EQ(down.buttons, c.bits);
    EXPECT_EQ(down.x, c.x);
    EXPECT_EQ(down.y, c.y);
    Button(SDL_MOUSEBUTTONUP, c.button, c.windowX, c.windowY);
    SDL_Delay(InputModel::kHoldMs + 5);
    ReadMouse();  // the release, held in turn
    SDL_Delay(InputModel::kHoldMs + 5);
    EXPECT_EQ(ReadMouse().buttons, 0);
  }
}

TEST_F(WindowDeviceTest, SetMousePositionIsReadBackAtOnce) {
  SetMousePosition(17, 400);
  MouseState state = ReadMouse();
  EXPECT_EQ(state.x, 17);
  EXPECT_EQ(state.y, 400);
}

TEST_F(WindowDeviceTest, KeysArriveInOrderAndTheWindowKeysStayOut) {
  Text("a\u00E4");
  Key(SDLK_F1);
  Key(SDLK_RETURN, KMOD_LALT);  // the window's: full-screen toggle
  Key(SDLK_F11);                // the window's too
  Text("\u20AC\u00DF");         // the euro sign has no code page 437 character
  Key(SDLK_RETURN);
  Key(SDLK_a);  // a letter's key-down: its character came as text
  Settle();
  std::string bytes;
  while (IsKeyWaiting()) bytes.push_back(static_cast<char>(WaitForKey()));
  EXPECT_EQ(bytes, std::string("a\x84\0\x3B\xE1\r", 6));
}

TEST_F(WindowDeviceTest, TheCloseButtonAsksToQuit) {
  EXPECT_FALSE(device_->QuitRequested());
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
  device_->Poll();
  device_->Sleep(2);
  EXPECT_TRUE(device_->QuitRequested());
}

TEST_F(WindowDeviceTest, SleepsAndPollingWaitsDoNotSpin) {
  using Clock = std::chrono::steady_clock;
  // The first wait switches to full-screen and presents the whole picture twice, which is
  // start-up work, not spinning: it is done before the processor time is counted.
  ReadFor(20);
  // Pauses in a row share one timeline (a late one shortens the next); this one follows none.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::clock_t cpuBefore = std::clock();
  auto start = Clock::now();
  device_->Sleep(50);
  auto slept = Clock::now() - start;
  EXPECT_GE(slept, std::chrono::milliseconds(50));
  EXPECT_LT(slept, std::chrono::milliseconds(80));
  // A polling loop with nothing to do sleeps between its reads.
  ReadFor(300);
  double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
  EXPECT_LT(cpuMs, 40.0) << "a polling loop spun";
  // A delay right after such a loop (a click tone) still lasts only as long as asked.
  start = Clock::now();
  device_->Sleep(10);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(20));
}

// At rest the loop sleeps until something happens, not for a while at a time: a second of
// quiet costs a handful of reads (the quiet moment after the last news), not ten or more.
TEST_F(WindowDeviceTest, AQuietLoopWaitsWithoutLimitAndInputEndsTheWait) {
  ReadFor(400);
  std::thread user([this] {
    SDL_Delay(600);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, kBarX + 40, kBarY + 14);
  });
  const std::vector<TimedRead> reads = ReadFor(1000);
  user.join();
  std::size_t beforeInput = 0;
  while (beforeInput < reads.size() && reads[beforeInput].state.buttons == 0) ++beforeInput;
  EXPECT_LE(beforeInput, 2u) << "the quiet loop woke up for nothing";
  ASSERT_LT(beforeInput, reads.size()) << "no read saw the press";
  EXPECT_GE(reads[beforeInput].atMs, 595.0);
  EXPECT_LT(reads[beforeInput].atMs, 620.0) << "the press did not end the wait";
}

}  // namespace
}  // namespace platform::sdl
