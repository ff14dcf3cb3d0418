// Kolorix on the desktop: the SDL window device, then the program.
#include <memory>

#include "platform/device.h"
#include "platform/sdl/window_device.h"
#include "shell/program.h"

int main() {
  platform::InstallDevice(std::make_unique<platform::sdl::WindowDevice>());
  return shell::RunProgram();
}
