#include "platform/files/machine_resources.h"

#include <exception>
#include <fstream>
#include <string>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/statvfs.h>
#define KOLORIX_HAS_STATVFS 1
#endif

namespace platform {

std::int64_t MachineFreeDiskBytes() {
#ifdef KOLORIX_HAS_STATVFS
  struct statvfs info {};
  if (::statvfs(".", &info) != 0) return kRoomAssumedBytes;
  return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
#else
  return kRoomAssumedBytes;
#endif
}

std::int64_t MachineFreeHeapBytes() {
#ifdef __linux__
  std::ifstream meminfo("/proc/meminfo");
  const std::string key = "MemAvailable:";
  std::string line;
  while (std::getline(meminfo, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    try {
      return std::stoll(line.substr(key.size())) * 1024;  // the kernel counts in kB
    } catch (const std::exception&) {
      return kRoomAssumedBytes;
    }
  }
#endif
  return kRoomAssumedBytes;
}

}  // namespace platform
