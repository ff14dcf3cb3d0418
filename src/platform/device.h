// The device contract: what a backend (the real window, the headless test device, the
// browser) provides. Game code never calls a device directly; it goes through services.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

enum class DisplayKind { vga, other, none };

struct MouseState {
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int x = 0;        // 0-639
  int y = 0;        // 0-479
};

struct TimeOfDay {
  int hours = 12, minutes = 0, seconds = 0, hundredths = 0;
};

class Device {
 public:
  virtual ~Device() = default;

  // What the hardware check finds. Called before anything is drawn.
  virtual DisplayKind DetectDisplay() = 0;
  // Opens the graphics picture (a window, a canvas). False when it cannot be opened.
  virtual bool OpenGraphics() = 0;
  // Back to the text screen; the picture disappears.
  virtual void CloseGraphics() = 0;
  virtual bool MouseDriverPresent() = 0;

  // The central poll point, called by every mouse read, key test, key read and delay.
  // A device pumps its events here and presents platform::Screen() with the pointer
  // when either changed, at most once per display refresh. It never blocks for long.
  virtual void Poll() = 0;
  // Called when a poll found nothing new many times in a row: the device may sleep until
  // its next event or deadline (at most about 100 ms, so a quit is still noticed
  // promptly). Headless devices return at once.
  virtual void Idle() = 0;
  // Whether the user asked to quit (window close button, SIGINT, SIGTERM).
  virtual bool QuitRequested() = 0;

  virtual MouseState Mouse() = 0;
  virtual void SetMousePosition(int x, int y) = 0;
  // Pointer visibility is decided by the services' nesting count; devices show it.
  virtual void SetPointerVisible(bool visible) = 0;

  virtual bool KeyWaiting() = 0;
  // One code page 437 byte; a key without a character gives 0, then its scan code.
  // Only called when KeyWaiting() is true.
  virtual std::uint8_t TakeKey() = 0;
  // The game shows (true) or has left (false) a field the player types into, the name
  // prompt. A device whose keyboard appears only on demand (a phone's) brings it up.
  virtual void SetTypingWanted(bool /*wanted*/) {}

  virtual void ToneOn(int hertz) = 0;
  virtual void ToneOff() = 0;

  virtual std::uint64_t Milliseconds() = 0;
  // Lets `ms` milliseconds pass without busy-waiting (the headless clock just moves).
  virtual void Sleep(int ms) = 0;
  virtual TimeOfDay Now() = 0;

  // Free bytes on the current directory's file system; -1 when the query fails.
  virtual std::int64_t FreeDiskBytes() = 0;
  // Free heap as the platform reports it.
  virtual std::int64_t FreeHeapBytes() = 0;

  // The text screen. Lines in code page 437; the device converts for its terminal.
  virtual void WriteTextLine(std::string_view cp437) = 0;
  // Waits for Enter; end of input counts as Enter.
  virtual std::string ReadTextLine() = 0;

  // Files in the current directory were written. A device whose files live in memory and
  // are kept elsewhere (the browser's storage) saves them now; others need do nothing.
  virtual void FilesChanged() {}
};

void InstallDevice(std::unique_ptr<Device> device);
Device& CurrentDevice();

}  // namespace platform
