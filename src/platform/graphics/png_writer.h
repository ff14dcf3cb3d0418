// The 640 x 480 picture as an indexed PNG whose palette is the colour table, so a file
// shows exactly what the screen showed and still holds the colour numbers.
#pragma once

#include <array>
#include <string>

#include "platform/graphics/graphics.h"

namespace platform {

// False (and no file left behind) when the file cannot be written.
bool WritePng(const std::string& path, const ScreenPixels& pixels,
              const std::array<Rgb, 16>& colours);

}  // namespace platform
