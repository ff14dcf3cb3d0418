// What the machine itself reports about free disk space and free memory; devices use these
// unless told otherwise.
#pragma once

#include <cstdint>

namespace platform {

// Free bytes on the file system of the current directory; -1 when the query fails.
std::int64_t MachineFreeDiskBytes();
// Memory the system could give this process without swapping; -1 when unknown.
std::int64_t MachineFreeHeapBytes();

}  // namespace platform
