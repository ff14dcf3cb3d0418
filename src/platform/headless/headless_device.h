// A device without hardware, for tests and the replay tool: a virtual clock that moves
// only when the program polls or waits, scripted mouse and keys, a tone log, and the
// picture in platform::Screen(). Nothing in it reads the wall clock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/device.h"

namespace platform {

struct ToneRecord {
  std::uint64_t startMs;
  int hertz;
  std::uint64_t lengthMs;
};

// Thrown by the device when its input has run out (the script ended) or when the
// virtual clock passes the configured limit; a test that forgot a release ends here
// instead of hanging.
struct InputExhausted {};

class HeadlessDevice : public Device {
 public:
  struct Config {
    DisplayKind display = DisplayKind::vga;
    bool mouseDriver = true;
    TimeOfDay startTime{12, 0, 0, 0};
    std::int64_t freeHeap = -1;  // -1: what the machine reports
    std::int64_t freeDisk = -1;  // -1: what the machine reports
    std::uint64_t timeLimitMs = 24ull * 3600 * 1000;
  };

  HeadlessDevice();
  explicit HeadlessDevice(Config config);

  // Called once per millisecond of virtual time that passes (the clock moves 1 ms at
  // every mouse read, key test and key read, and by the requested length at every
  // sleep). A script runner feeds input from here; it may throw InputExhausted.
  void SetTickHook(std::function<void(std::uint64_t nowMs)> hook);

  // Input, reported to platform::Input() at once with the virtual time as its device time.
  // A change of buttons is a press or release where the pointer is then.
  void SetMouse(int x, int y, int buttons);
  void PushKey(std::uint8_t code);
  void RequestQuit();

  const std::vector<ToneRecord>& Tones() const;  // ended tones, and a sounding one so far
  const std::string& TextScreen() const;         // UTF-8, one '\n' after each line
  bool GraphicsOpen() const;
  bool PointerVisible() const;
  // Every SetTypingWanted in order: when the game asked for a keyboard and let it go.
  const std::vector<bool>& TypingRequests() const;
  std::size_t KeysWaiting() const;
  // The buttons held and the pointer's place as the script left them, without moving the
  // clock (what the game reads follows the input model's rules).
  MouseState CurrentMouse() const;
  std::uint64_t NowMs() const;

  // Device contract.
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

 private:
  void Advance(std::uint64_t ms);
  std::optional<std::uint8_t> WaitAndTakeKey();

  Config config_;
  std::function<void(std::uint64_t)> tickHook_;
  std::uint64_t nowMs_ = 0;
  MouseState mouse_;
  std::vector<ToneRecord> tones_;
  bool toneSounding_ = false;
  bool quit_ = false;
  bool graphicsOpen_ = false;
  bool pointerVisible_ = false;
  std::vector<bool> typingRequests_;
  std::string textScreen_;
};

}  // namespace platform
