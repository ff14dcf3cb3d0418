// What the game's mouse reads and key tests see, made from the raw events a device reports.
// Every device (the window, the browser, the headless test device) feeds the same model,
// so a press behaves the same everywhere: the game polls its widgets one after another, and
// a press must reach every one of them however short it was and whenever it came.
//
// The rule, in device time:
// - Each button change (a press or a release, with the position where it happened) waits in
//   a queue until the game reads the mouse. The first read that sees it starts its hold:
//   for kHoldMs every read sees that change, and the device does not sleep meanwhile, so at
//   least one whole pass of any polling loop sees it. Then the next change follows. While
//   the buttons are still as the held change left them, reads see the pointer where it is
//   now, so a drag follows the pointer from its first moment.
// - With no change waiting or held, reads see the live state: the buttons held now and the
//   pointer where it is now (holding, dragging, sliding off a button).
// - A change that waited longer than kMaxAgeMs before the game read the mouse is dropped;
//   so is every waiting change once the game tests keys twice without reading the mouse in
//   between (it reads only keys, as in the name entry, and clicks there mean nothing).
// - A finger's press (a reach above 0) that hits no widget lands on the nearest one within
//   reach (touch_targets.h); until the finger is lifted its positions keep that shift, so
//   the widget sees it held on itself.
// - Keys are kept whole (a key without a character is 0 and its scan code) up to a limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/device.h"
#include "platform/touch_targets.h"

namespace platform {

class InputModel {
 public:
  static constexpr std::uint64_t kHoldMs = 25;
  static constexpr std::uint64_t kMaxAgeMs = 1000;
  static constexpr std::size_t kChangeLimit = 32;
  static constexpr std::size_t kKeyLimit = 256;

  // Device side: raw events with the device time they happened at. `touchReach`: for a
  // finger, how many picture pixels it reaches; 0 for the mouse.
  void ButtonsChanged(std::uint64_t atMs, int buttons, int x, int y, double touchReach = 0);
  void Moved(int x, int y);
  // One whole key (one byte, or 0 and a scan code). False when the buffer has no room for
  // all of it; nothing of it is kept then.
  bool KeyTyped(std::string_view bytes);

  // Game side.
  MouseState ReadMouse(std::uint64_t nowMs);
  bool KeyTest();          // whether a key waits; counts as the game testing keys
  std::uint8_t TakeKey();  // the next byte; 0 when none waits
  // Puts the pointer at (x, y) inside the picture; returns where it is now.
  MouseState PlacePointer(int x, int y);
  // A widget tests the pointer against `area` (see touch_targets.h).
  void NoteTarget(const TargetArea& area) { targets_.NoteArea(area); }

  // Pacing: while a change waits or is held the device must not sleep.
  bool Delivering(std::uint64_t nowMs) const;
  // Whether anything arrived or moved on since the last call (a key taken counts); a move of
  // the pointer counts only while a button is held.
  bool TakeNews();

  std::uint64_t MouseReads() const { return mouseReads_; }
  std::uint64_t KeyTests() const { return keyTests_; }
  std::size_t KeysWaiting() const { return keys_.size(); }
  // The buttons held now, which reads see once nothing waits.
  MouseState Live() const { return live_; }

 private:
  struct Change {
    MouseState state;
    std::uint64_t atMs;
  };
  bool Holding(std::uint64_t nowMs) const;
  void DropChanges();

  MouseState live_;
  TouchTargets targets_;
  // The shift of a finger's positions while it is down.
  int shiftX_ = 0;
  int shiftY_ = 0;
  std::deque<Change> changes_;
  std::optional<MouseState> held_;
  std::uint64_t heldSinceMs_ = 0;
  std::deque<std::uint8_t> keys_;
  bool mouseReadSinceKeyTest_ = true;
  bool news_ = false;
  std::uint64_t mouseReads_ = 0;
  std::uint64_t keyTests_ = 0;
};

// The pointer as the game may see it: the buttons 1, 2 and 4, and a position inside the
// picture (x 0-639, y 0-479). Every device and the services place the pointer through it.
MouseState PointerInPicture(int buttons, int x, int y);

// The one model behind the services; devices report into it. A newly installed device
// starts with a fresh one.
InputModel& Input();

// The text screen's line editor over a source of key bytes: typed characters up to Enter,
// Backspace takes the last one back, a key without a character (0 and its scan code) and
// other control codes type nothing. `nextKey` waits for a byte; returning nothing ends
// the line as it stands (the input ended).
std::string EditLine(const std::function<std::optional<std::uint8_t>()>& nextKey);

}  // namespace platform
