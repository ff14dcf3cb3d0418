// One step of scripted input for the headless device, as tests, the replay tool and the soak
// player give it. Applying it is the one place that decides what a step keeps: a move keeps
// the buttons held, a change of buttons happens where the pointer is, keys arrive one at a
// time in order.
#pragma once

#include <string>

#include "platform/headless/headless_device.h"

namespace platform {

struct ScriptedInput {
  enum Kind { kMouse, kMove, kButtons, kKeys, kQuit };
  Kind kind = kMouse;
  int x = 0, y = 0;       // kMouse, kMove
  int buttons = 0;        // kMouse, kButtons
  std::string keys = {};  // kKeys: code page 437 bytes
};

void ApplyInput(HeadlessDevice& device, const ScriptedInput& input);

}  // namespace platform
