#include "platform/device.h"

#include <stdexcept>
#include <utility>

#include "platform/service_state.h"

namespace platform {
namespace {

std::unique_ptr<Device>& InstalledDevice() {
  static std::unique_ptr<Device> device;
  return device;
}

}  // namespace

void InstallDevice(std::unique_ptr<Device> device) {
  InstalledDevice() = std::move(device);
  detail::ResetServiceState();
}

Device& CurrentDevice() {
  auto& device = InstalledDevice();
  // Running without a device is a programming error, not a state the game can handle.
  if (!device) throw std::logic_error("no platform device installed");
  return *device;
}

}  // namespace platform
