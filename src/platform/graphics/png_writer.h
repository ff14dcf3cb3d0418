// The 640 x 480 picture as an indexed PNG whose palette is the colour table, so a file
// shows exactly what the screen showed and still holds the colour numbers.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "platform/graphics/graphics.h"

namespace platform {

// False (and no file left behind) when the file cannot be written. The path comes from the
// files room's PathOf, so a UTF-8 name reaches Windows' wide calls; a plain string would be
// read in the local code page there, hence no overload for one.
bool WritePng(const std::filesystem::path& path, const ScreenPixels& pixels,
              const std::array<Rgb, 16>& colours);
bool WritePng(const std::string& path, const ScreenPixels& pixels,
              const std::array<Rgb, 16>& colours) = delete;

}  // namespace platform
