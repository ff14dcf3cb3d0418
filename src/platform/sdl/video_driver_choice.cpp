#include "platform/sdl/video_driver_choice.h"

#include <algorithm>
#include <cstdlib>

namespace platform::sdl {
namespace {

bool Set(const char* value) {
  return value != nullptr && *value != '\0';
}

// The client library connects through an inherited socket, an absolute socket path, or a
// socket name inside the runtime directory; with none of them it can only fail.
bool WaylandReachable(const EnvironmentLookup& environment) {
  if (Set(environment("WAYLAND_SOCKET")) || Set(environment("XDG_RUNTIME_DIR"))) return true;
  const char* display = environment("WAYLAND_DISPLAY");
  return Set(display) && display[0] == '/';
}

}  // namespace

std::string VideoDriverChoice(const EnvironmentLookup& environment,
                              const std::vector<std::string>& drivers) {
  if (Set(environment("SDL_VIDEODRIVER")) || WaylandReachable(environment)) return {};
  std::string choice;
  for (const std::string& driver : drivers) {
    if (driver == "wayland") continue;
    if (!choice.empty()) choice += ',';
    choice += driver;
  }
  return choice;
}

void ChooseVideoDrivers() {
  const int count = SDL_GetNumVideoDrivers();
  std::vector<std::string> drivers;
  drivers.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) drivers.emplace_back(SDL_GetVideoDriver(i));
  const std::string choice =
      VideoDriverChoice([](const char* name) { return std::getenv(name); }, drivers);
  if (!choice.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, choice.c_str());
}

}  // namespace platform::sdl
