// The game in a browser page: the picture on a 2D canvas, the mouse and keyboard from DOM
// events, tones through Web Audio, the text screen as a block of text beside the canvas.
// The program runs unchanged: its blocking loops are suspended at the device's waits
// (Asyncify), which is when the page draws, takes input and plays sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/graphics/picture_output.h"
#include "platform/tone_timeline.h"

namespace platform::web {

class WebDevice final : public Device {
 public:
  WebDevice();
  WebDevice(const WebDevice&) = delete;
  WebDevice& operator=(const WebDevice&) = delete;
  ~WebDevice() override;

  // The device the page's event handlers deliver to; null while none is installed.
  static WebDevice* Active();

  // Input from the page. Buttons in the device contract's bits (which are the DOM's);
  // positions and sizes in device pixels; `pixelsPerMm` of them for a finger, 0 for a mouse.
  void OnPointer(int buttons, double x, double y, double width, double height, double pixelsPerMm);
  // Whether the key meant something to the game (the page then keeps it from the browser).
  bool OnKey(const std::string& key, bool shortcut);
  void OnQuit();

  DisplayKind DetectDisplay() override;
  bool OpenGraphics() override;
  void CloseGraphics() override;
  bool MouseDriverPresent() override;
  void Poll() override;
  void WaitForEvents(double ms) override;
  bool QuitRequested() override;
  void SetMousePosition(int x, int y) override;
  void SetPointerVisible(bool visible) override;
  void SetTypingWanted(bool wanted) override;
  void ToneOn(int hertz) override;
  void ToneOff() override;
  std::uint64_t Milliseconds() override;
  void Sleep(int ms) override;
  TimeOfDay Now() override;
  std::int64_t FreeDiskBytes() override;
  std::int64_t FreeHeapBytes() override;
  void WriteTextLine(std::string_view cp437) override;
  std::string ReadTextLine() override;
  void FilesChanged() override;

 private:
  void Wait(double ms, bool wakeOnInput);
  void PresentIfChanged();
  void Switch(int hertz);

  bool graphicsOpen_ = false;
  ShownPicture shown_;
  ChangedAreas changed_;
  std::vector<std::uint32_t> rgba_;  // the canvas's pixels, R, G, B, A byte by byte
  bool pointerWanted_ = false;
  bool pointerShown_ = false;

  int buttons_ = 0;
  bool quit_ = false;

  ToneTimeline tones_;
  int sounding_ = 0;
  double startMs_ = 0;
};

}  // namespace platform::web
