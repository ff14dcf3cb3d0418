// Internal to the platform: lets a freshly installed device start with fresh services.
#pragma once

namespace platform::detail {

// Pointer nesting and the driver flag start over, as after a mouse reset on a new machine.
void ResetServiceState();

}  // namespace platform::detail
