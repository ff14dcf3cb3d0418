// What the machine itself reports about free disk space and free memory; devices use these
// unless told otherwise.
#pragma once

#include <cstdint>

namespace platform {

// What is reported where the system cannot tell: room enough for any window the game
// opens, so that its picture is kept in memory rather than refused.
inline constexpr std::int64_t kRoomAssumedBytes = 64 << 20;

// Free bytes on the file system of the current directory; kRoomAssumedBytes when the
// system cannot tell.
std::int64_t MachineFreeDiskBytes();
// Memory the system could give this process without swapping; kRoomAssumedBytes when the
// system cannot tell.
std::int64_t MachineFreeHeapBytes();

}  // namespace platform
