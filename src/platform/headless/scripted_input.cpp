#include "platform/headless/scripted_input.h"

#include <cstdint>

namespace platform {

void ApplyInput(HeadlessDevice& device, const ScriptedInput& input) {
  const MouseState mouse = device.CurrentMouse();
  switch (input.kind) {
    case ScriptedInput::kMouse:
      device.SetMouse(input.x, input.y, input.buttons);
      break;
    case ScriptedInput::kMove:
      device.SetMouse(input.x, input.y, mouse.buttons);
      break;
    case ScriptedInput::kButtons:
      device.SetMouse(mouse.x, mouse.y, input.buttons);
      break;
    case ScriptedInput::kKeys:
      for (const char key : input.keys) device.PushKey(static_cast<std::uint8_t>(key));
      break;
    case ScriptedInput::kQuit:
      device.RequestQuit();
      break;
  }
}

}  // namespace platform
