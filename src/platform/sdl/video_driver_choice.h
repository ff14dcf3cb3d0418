// Which of SDL's video drivers to try. Without a way to reach a Wayland compositor, the
// Wayland client library prints an error line of its own when SDL tries it, ahead of the
// game's hardware message; such a driver is left out of the list.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/files/data_directory.h"

namespace platform::sdl {

// The comma-separated list for SDL's video driver hint, or empty to leave SDL's choice as it
// is (the user named drivers, or Wayland can be reached).
std::string VideoDriverChoice(const EnvironmentLookup& environment,
                              const std::vector<std::string>& drivers);

// Applies the choice for this process before the video subsystem starts.
void ChooseVideoDrivers();

}  // namespace platform::sdl
