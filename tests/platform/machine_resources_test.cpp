// Free memory and disk as the machine reports them, and where it cannot tell.
#include "platform/files/machine_resources.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(MachineResources, ReportsWhatTheSystemSays) {
  EXPECT_GT(platform::MachineFreeHeapBytes(), 0);
  EXPECT_GT(platform::MachineFreeDiskBytes(), 0);
  EXPECT_NE(platform::MachineFreeHeapBytes(), platform::kRoomAssumedBytes);
}

// Without /proc/meminfo (hidden under an empty file system in a mount namespace of our
// own) the free heap cannot be told: room is assumed, so "Fames" keeps its window in memory.
TEST(MachineResources, AssumesRoomWhereTheSystemCannotTell) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", "/proc", "tmpfs", 0, "size=16k") != 0) {
      ::_exit(77);
    }
    ::_exit(platform::MachineFreeHeapBytes() == platform::kRoomAssumedBytes ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace of our own here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
