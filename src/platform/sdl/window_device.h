// The real game: a desktop window (full-screen, or framed) showing the picture, the mouse,
// the keyboard, the speaker, the clock and the terminal, through SDL2.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/graphics/picture_output.h"
#include "platform/sdl/audio_output.h"
#include "platform/sdl/output_geometry.h"
#include "platform/tone_timeline.h"

namespace platform::sdl {

class WindowDevice final : public Device {
 public:
  // `startInWindow`: a framed window at the start instead of full-screen.
  explicit WindowDevice(bool startInWindow = false);
  WindowDevice(const WindowDevice&) = delete;
  WindowDevice& operator=(const WindowDevice&) = delete;
  ~WindowDevice() override;

  DisplayKind DetectDisplay() override;
  bool OpenGraphics() override;
  void CloseGraphics() override;
  bool MouseDriverPresent() override;
  void Poll() override;
  void WaitForEvents(double ms) override;
  bool QuitRequested() override;
  void SetMousePosition(int x, int y) override;
  void SetPointerVisible(bool visible) override;
  void ToneOn(int hertz) override;
  void ToneOff() override;
  std::uint64_t Milliseconds() override;
  void Sleep(int ms) override;
  TimeOfDay Now() override;
  std::int64_t FreeDiskBytes() override;
  std::int64_t FreeHeapBytes() override;
  void WriteTextLine(std::string_view cp437) override;
  std::string ReadTextLine() override;

  // Why the game cannot start, while a display is there: in a message box, or in the game's
  // own picture where no box can be shown; waits until the person closes it. False when
  // there is no display to show it on.
  bool ShowNotice(const std::string& utf8);

 private:
  void PumpAndPresent();
  void PumpEvents();
  void ApplyMotion();
  void HandleEvent(const SDL_Event& event);
  void HandleWindowEvent(Uint8 change);
  void HandleKeyDown(const SDL_KeyboardEvent& key);
  void HandleButton(const SDL_MouseButtonEvent& button);
  void PushKeyBytes(const std::string& bytes);
  void ToggleFullScreen();
  Size WindowSize() const;
  Size OutputSize() const;
  Point ToPicture(int windowX, int windowY) const;

  bool PresentWanted() const;
  void PresentIfDue();
  void PresentNow();
  void Present();
  void AddPointerAreas(std::vector<PictureArea>& areas) const;
  void SendAreas(SDL_Surface* surface, Rect rect, const std::vector<PictureArea>& areas,
                 bool whole);
  SDL_Rect ScaleArea(SDL_Surface* surface, Rect rect, PictureArea area);
  std::uint64_t ToneSwitchTime();
  void ApplyPointer();
  void RebuildCursor(int factor);
  void WaitForEvent(std::uint64_t timeoutUs);
  std::uint64_t NextPresentDelayUs() const;
  void Trace(const std::string& line);

  void DestroyWindow();
  bool ShowNoticePicture(const std::string& utf8);
  void WaitUntilDismissed();

  bool videoUp_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Cursor* cursor_ = nullptr;
  int cursorScale_ = 0;
  bool softwarePointer_ = false;
  bool startInWindow_ = false;
  bool fullScreenPending_ = false;   // opened over the display; full-screen at the first wait
  bool windowedSizeChosen_ = false;  // the first switch to a window picks its size

  // What the window shows now, to decide whether a present is needed.
  bool windowDirty_ = true;
  ShownPicture shown_;
  ChangedAreas changed_;
  // The picture as the window shows it, in 0xAARRGGBB words, and one scaled row of it.
  std::vector<std::uint32_t> staging_;
  std::vector<std::uint32_t> scaledRow_;
  bool waitedOnce_ = false;
  bool pointerApplied_ = false;
  Point drawnPointer_{-1, -1};
  Size tracedOutput_{};
  std::uint64_t refreshUs_ = 16'667;
  std::uint64_t lastPresentUs_ = 0;
  std::uint64_t lastPumpUs_ = 0;
  std::uint64_t presentCostUs_ = 20'000;  // how long the last present took; a guess at first

  // Where the pointer is drawn; what the game reads comes from platform::Input().
  MouseState mouse_;
  std::optional<Point> pendingMotion_;  // the last move of a batch of events, in window units
  bool pointerWanted_ = false;
  bool closeRequested_ = false;
  bool toneSounding_ = false;
  std::uint64_t toneEndUs_ = 0;
  ToneTimeline tones_;

  AudioOutput audio_;
  std::uint64_t startUs_ = 0;
  // Opt-in test hooks, for the smoke test and the bench: KOLORIX_TRACE names a file that gets
  // one line per event (first-frame/frame with the wall-clock time in ns, first-wait,
  // "press BUTTON-BIT X Y" in picture pixels, "keys BYTES...", window/fullscreen, "output W H"
  // and the picture rectangle); KOLORIX_TRACE_PICTURE a PPM file of each presented picture.
  std::FILE* trace_ = nullptr;
  std::string picturePath_;
  // The text screen's lines since the last line read, for the notice that shows them.
  std::string textScreen_;
};

}  // namespace platform::sdl
