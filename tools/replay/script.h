// The replay script: one command per line, '#' starts a comment, blank lines are ignored.
// Set-up commands (time, display, mouse, heap, disk) come before all others; then input
// (move, press, release, click, rclick, tap, rtap, type, key, wait, close) and output (shot, dump,
// tones, textscreen) in the order they are to happen.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_device.h"

namespace replay {

// A malformed line; the message names what is wrong, `line` counts from 1.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
  int line;
};

// One step of the run. Clicks arrive split into moves, presses, releases and waits.
struct Step {
  enum Kind { kMove, kButtons, kKeys, kWait, kClose, kShot, kDump, kTones, kTextScreen };
  Step(Kind kind, int line) : kind(kind), line(line) {}

  Kind kind;
  int line = 0;
  int x = 0, y = 0;
  int buttons = 0;
  std::vector<std::uint8_t> keys;  // code page 437 bytes
  std::uint64_t ms = 0;
  std::string file;

  bool IsOutput() const { return kind >= kShot; }
};

struct Script {
  platform::HeadlessDevice::Config config;
  std::vector<Step> steps;
};

// Throws ScriptError at the first malformed line.
Script ParseScript(std::string_view text);

}  // namespace replay
