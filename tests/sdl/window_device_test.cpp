// The whole device on SDL's offscreen video driver: a real SDL window and software renderer
// that draw into memory, fed with synthetic SDL events. The offscreen display is 1024 x 768,
// so the picture sits at factor 1 with bars of 192 and 144 pixels; it has no colour
// cursors, so the pointer is the one drawn into the picture.
#include "platform/sdl/window_device.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "platform/graphics.h"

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
    device_ = std::make_unique<WindowDevice>();
    ASSERT_EQ(device_->DetectDisplay(), DisplayKind::vga);
    ASSERT_TRUE(device_->OpenGraphics());
    window_ = SDL_GetWindowFromID(1);
    ASSERT_NE(window_, nullptr);
    PresentNow();
  }

  void TearDown() override { device_.reset(); }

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

  std::unique_ptr<WindowDevice> device_;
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

TEST_F(WindowDeviceTest, AClickBetweenTwoReadsIsStillSeenDown) {
  Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, kBarX + 10, kBarY + 20);
  Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, kBarX + 10, kBarY + 20);
  MoveTo(kBarX + 300, kBarY + 200);  // and away, all before the game looks
  Settle();
  device_->Poll();
  MouseState first = device_->Mouse();
  MouseState second = device_->Mouse();
  MouseState third = device_->Mouse();
  EXPECT_EQ(first.buttons, 1);
  EXPECT_EQ(first.x, 10) << "the press is seen where it happened";
  EXPECT_EQ(first.y, 20);
  EXPECT_EQ(second.buttons, 0);
  EXPECT_EQ(third.buttons, 0);
  EXPECT_EQ(third.x, 300);
  EXPECT_EQ(third.y, 200);
}

// The game sits in a polling wait long enough for the device to sleep between reads, and a
// quick click (down and up together) arrives while it sleeps. The next poll must not sleep
// again before the game has read it: a second sleep made the press stale, and a quick click
// on a button did nothing.
TEST_F(WindowDeviceTest, AQuickClickArrivingDuringAnIdleWaitIsReadBeforeTheNextSleep) {
  using Clock = std::chrono::steady_clock;
  for (int i = 0; i < 202; ++i) device_->Poll();  // past the quiet polls before a sleep
  std::thread user([this] {
    SDL_Delay(3);
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, kBarX + 40, kBarY + 14);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, kBarX + 40, kBarY + 14);
  });
  device_->Poll();  // quiet for long: this poll sleeps, and the click wakes it
  user.join();
  const auto start = Clock::now();
  device_->Poll();  // every mouse read of the game polls first
  const auto took = Clock::now() - start;
  const MouseState state = device_->Mouse();
  EXPECT_LT(took, std::chrono::milliseconds(5)) << "no sleep with a click waiting to be read";
  EXPECT_EQ(state.buttons, 1);
  EXPECT_EQ(state.x, 40);
}

TEST_F(WindowDeviceTest, ClicksFromWhileTheGameWasBusyAreNotReplayedLater) {
  Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, kBarX + 10, kBarY + 20);
  Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, kBarX + 10, kBarY + 20);
  Settle();
  device_->Poll();
  SDL_Delay(80);  // drawing, a long tone: the game reads the mouse again only now
  MouseState state = device_->Mouse();
  EXPECT_EQ(state.buttons, 0);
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
    MouseState down = device_->Mouse();
    EXPECT_EQ(down.buttons, c.bits);
    EXPECT_EQ(down.x, c.x);
    EXPECT_EQ(down.y, c.y);
    Button(SDL_MOUSEBUTTONUP, c.button, c.windowX, c.windowY);
    Settle();
    EXPECT_EQ(device_->Mouse().buttons, 0);
  }
}

TEST_F(WindowDeviceTest, SetMousePositionIsReadBackAtOnce) {
  device_->SetMousePosition(17, 400);
  MouseState state = device_->Mouse();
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
  while (device_->KeyWaiting()) bytes.push_back(static_cast<char>(device_->TakeKey()));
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

TEST_F(WindowDeviceTest, SleepAndIdleWaitWithoutSpinning) {
  using Clock = std::chrono::steady_clock;
  std::clock_t cpuBefore = std::clock();
  auto start = Clock::now();
  device_->Sleep(50);
  auto slept = Clock::now() - start;
  EXPECT_GE(slept, std::chrono::milliseconds(50));
  EXPECT_LT(slept, std::chrono::milliseconds(80));
  for (int i = 0; i < 5; ++i) device_->Idle();
  double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
  EXPECT_LT(cpuMs, 25.0) << "waiting used the processor";
  // Many quiet polls in a row fall asleep as well.
  cpuBefore = std::clock();
  start = Clock::now();
  while (Clock::now() - start < std::chrono::milliseconds(200)) device_->Poll();
  cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
  EXPECT_LT(cpuMs, 50.0) << "a polling loop spun";
  // A delay right after such a loop (a click tone) still lasts only as long as asked.
  start = Clock::now();
  device_->Sleep(10);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(20));
}

}  // namespace
}  // namespace platform::sdl
