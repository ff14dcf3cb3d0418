#include "platform/input.h"

#include <algorithm>

#include "platform/graphics/graphics.h"
#include "platform/keys.h"

namespace platform {

MouseState PointerInPicture(int buttons, int x, int y) {
  return MouseState{buttons & 7, std::clamp(x, 0, kScreenWidth - 1),
                    std::clamp(y, 0, kScreenHeight - 1)};
}

void InputModel::ButtonsChanged(std::uint64_t atMs, int buttons, int x, int y, double touchReach) {
  if (live_.buttons == 0 && buttons != 0) {
    const PicturePosition landed =
        touchReach > 0 ? targets_.Land({x, y}, touchReach) : PicturePosition{x, y};
    shiftX_ = landed.x - x;
    shiftY_ = landed.y - y;
  }
  live_ = PointerInPicture(buttons, x + shiftX_, y + shiftY_);
  if (buttons == 0) shiftX_ = shiftY_ = 0;
  news_ = true;
  // A full queue keeps what it has; once it has been delivered, reads see the live state,
  // so a lost change never leaves a button stuck.
  if (changes_.size() < kChangeLimit) changes_.push_back(Change{live_, atMs});
}

void InputModel::Moved(int x, int y) {
  const MouseState moved = PointerInPicture(live_.buttons, x + shiftX_, y + shiftY_);
  if (moved.x == live_.x && moved.y == live_.y) return;
  live_ = moved;
  // With no button held a move changes nothing the game does (a press brings its own
  // position), so it must not keep the loop awake; a drag is followed at once.
  if (live_.buttons != 0) news_ = true;
}

bool InputModel::KeyTyped(std::string_view bytes) {
  if (bytes.empty() || keys_.size() + bytes.size() > kKeyLimit) return false;
  for (const char c : bytes) keys_.push_back(static_cast<std::uint8_t>(c));
  news_ = true;
  return true;
}

bool InputModel::Holding(std::uint64_t nowMs) const {
  return held_.has_value() && nowMs - heldSinceMs_ < kHoldMs;
}

MouseState InputModel::ReadMouse(std::uint64_t nowMs) {
  ++mouseReads_;
  mouseReadSinceKeyTest_ = true;
  if (!Holding(nowMs)) {
    held_.reset();
    while (!changes_.empty() && nowMs - changes_.front().atMs > kMaxAgeMs) changes_.pop_front();
    if (changes_.empty()) return live_;
    held_ = changes_.front().state;
    heldSinceMs_ = nowMs;
    changes_.pop_front();
    news_ = true;
  }
  // While the buttons are still as the held change left them, the pointer is where it is
  // now (a drag); once they have changed again, the change is seen where it happened.
  return changes_.empty() ? live_ : *held_;
}

void InputModel::DropChanges() {
  if (!changes_.empty() || held_) news_ = true;
  changes_.clear();
  held_.reset();
}

bool InputModel::KeyTest() {
  ++keyTests_;
  if (!mouseReadSinceKeyTest_) DropChanges();
  mouseReadSinceKeyTest_ = false;
  return !keys_.empty();
}

std::uint8_t InputModel::TakeKey() {
  if (keys_.empty()) return 0;
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  // The game moves on through the buffer: a loop taking a batch of keys one poll at a time
  // must not fall asleep while the rest of them wait.
  news_ = true;
  return key;
}

MouseState InputModel::PlacePointer(int x, int y) {
  live_ = PointerInPicture(live_.buttons, x, y);
  return live_;
}

bool InputModel::Delivering(std::uint64_t nowMs) const {
  return !changes_.empty() || Holding(nowMs);
}

bool InputModel::TakeNews() {
  const bool news = news_;
  news_ = false;
  return news;
}

InputModel& Input() {
  static InputModel model;
  return model;
}

std::string EditLine(const std::function<std::optional<std::uint8_t>()>& nextKey) {
  std::string line;
  for (;;) {
    const std::optional<std::uint8_t> key = nextKey();
    if (!key || *key == kEnterKey) return line;
    if (*key == kScanCodePrefix) {
      if (!nextKey()) return line;  // the scan code types nothing
    } else if (*key == kBackspaceKey) {
      if (!line.empty()) line.pop_back();
    } else if (*key >= kFirstCharacter) {
      line.push_back(static_cast<char>(*key));
    }
  }
}

}  // namespace platform
