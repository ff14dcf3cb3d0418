// The game in a browser page: the web device installed, then the same program as on the
// desktop. Its blocking loops are suspended at the device's waits, so main returns only
// when the program has ended.
#include <memory>

#include "platform/device.h"
#include "platform/web/web_bridge.h"
#include "platform/web/web_device.h"
#include "shell/program.h"

int main() {
  platform::InstallDevice(std::make_unique<platform::web::WebDevice>());
  int status = shell::RunProgram();
  kolorix_web_program_ended();
  return status;
}
