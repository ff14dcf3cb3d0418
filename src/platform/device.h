// The device contract: what a backend (the real window, the headless test device, the
// browser) provides. Game code never calls a device directly; it goes through services.h.
//
// A device reports input and keeps the picture up to date; it decides nothing about what
// the game sees. Button changes, pointer motion and keys go into platform::Input() (see
// input.h) with the device time they happened at, and the services turn them into mouse
// reads and key tests by the same rule on every device. When to sleep is the services'
// pacer's decision too; the device only carries it out.
//
// Threads: every call comes from the game's one thread. None of them may throw, except the
// headless device's platform::InputExhausted when its script has run out.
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

  // What the hardware check finds: vga when a 640 x 480 picture can be shown, other when
  // a display exists but is too small, none without one. Called before anything is drawn;
  // may take the time a display connection takes to open, and may be called again.
  virtual DisplayKind DetectDisplay() = 0;
  // Opens the graphics picture (a window, a canvas) showing platform::Screen(); true at
  // once when it is already open. False when it cannot be opened; the device is then still
  // usable in text mode.
  virtual bool OpenGraphics() = 0;
  // Back to the text screen; the picture disappears. Harmless when nothing is open.
  virtual void CloseGraphics() = 0;
  // Whether a pointing device can be used. Asked once per mouse reset; never blocks.
  virtual bool MouseDriverPresent() = 0;

  // Called at every poll point of the game: each mouse read, key test and key read. Takes
  // the events that have arrived and reports them to platform::Input() with their device
  // time, then presents platform::Screen() with the pointer if either changed, at most once
  // per display refresh. Never sleeps; the longest it takes is one present. The headless
  // device's clock moves 1 ms here, the time a read takes on its machine.
  virtual void Poll() = 0;
  // Sleeps until input arrives, a quit is asked for or `ms` milliseconds have passed
  // (infinite: no limit), whichever is first. The services' pacer calls it only when no
  // button change is being delivered. It may end earlier for a deadline of its own (a
  // present that is due, the audio to close) and reports what arrived as Poll() does;
  // `ms` = 0 hands the thread over for a moment without sleeping (a browser page runs only
  // then). The headless device returns at once: its clock moves only when the game polls or
  // delays.
  virtual void WaitForEvents(double ms) = 0;
  // Whether the user asked to quit (window close button, SIGINT, SIGTERM, the page going,
  // a lost display). Never blocks; once true it stays true.
  virtual bool QuitRequested() = 0;

  // Moves the system pointer to the picture pixel (x, y), already clamped to 0-639 /
  // 0-479, where the device can (a browser page cannot). The services set the position the
  // game reads themselves; the device must not report this as a motion of its own.
  virtual void SetMousePosition(int x, int y) = 0;
  // Pointer visibility as the services' nesting count decides it. The device applies it at
  // its next present, so the hides around every drawing never flicker; never blocks.
  virtual void SetPointerVisible(bool visible) = 0;

  // The game shows (true) or has left (false) a field the player types into, the name
  // prompt. A device whose keyboard appears only on demand (a phone's) brings it up.
  virtual void SetTypingWanted(bool /*wanted*/) {}

  // Starts a square wave of `hertz` (> 0) now, replacing any tone that sounds; returns at
  // once and never waits for the sound hardware. Without sound hardware nothing is heard
  // and nothing fails.
  virtual void ToneOn(int hertz) = 0;
  // Silences the tone now; harmless when none sounds. Returns at once.
  virtual void ToneOff() = 0;

  // Device time in milliseconds since the device was made: steady, never going back, the
  // clock of every event the device reports. Never blocks.
  virtual std::uint64_t Milliseconds() = 0;
  // Lets `ms` milliseconds (<= 0: none) pass without busy-waiting, taking and reporting
  // events meanwhile, so a click in a pause is kept. Ends early only when a quit is asked
  // for. The headless clock simply moves on.
  virtual void Sleep(int ms) = 0;
  // The local time of day, to the hundredth of a second where the device knows it.
  virtual TimeOfDay Now() = 0;

  // Free bytes on the current directory's file system; kRoomAssumedBytes when the device
  // cannot tell.
  virtual std::int64_t FreeDiskBytes() = 0;
  // Free heap as the platform reports it.
  virtual std::int64_t FreeHeapBytes() = 0;

  // The text screen. Lines in code page 437; the device converts for its terminal.
  virtual void WriteTextLine(std::string_view cp437) = 0;
  // Waits for a line ended by Enter and returns it without the Enter; the end of input,
  // or a quit asked for meanwhile, ends the line as it stands.
  virtual std::string ReadTextLine() = 0;

  // Files in the current directory were written. A device whose files live in memory and
  // are kept elsewhere (the browser's storage) saves them now; others need do nothing.
  virtual void FilesChanged() {}
};

void InstallDevice(std::unique_ptr<Device> device);
Device& CurrentDevice();

}  // namespace platform
