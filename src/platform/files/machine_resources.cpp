#include "platform/files/machine_resources.h"

#include <exception>
#include <fstream>
#include <string>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/statvfs.h>
#define KOLORIX_HAS_STATVFS 1
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace platform {

std::int64_t MachineFreeDiskBytes() {
#ifdef KOLORIX_HAS_STATVFS
  struct statvfs info {};
  if (::statvfs(".", &info) != 0) return kRoomAssumedBytes;
  return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
#elif defined(_WIN32)
  // What this user may still fill, quotas counted, in the current directory's volume.
  ULARGE_INTEGER available{};
  if (!::GetDiskFreeSpaceExW(L".", &available, nullptr, nullptr)) return kRoomAssumedBytes;
  return static_cast<std::int64_t>(available.QuadPart);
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
#elif defined(_WIN32)
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof(status);
  if (::GlobalMemoryStatusEx(&status)) return static_cast<std::int64_t>(status.ullAvailPhys);
#endif
  return kRoomAssumedBytes;
}

}  // namespace platform
