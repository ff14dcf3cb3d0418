// Another user for a test's child process, so that permission bits really apply (to root
// they do not).
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <vector>

namespace testsupport {

inline constexpr uid_t kNobody = 65534;

// Takes on `user` with exactly `groups` (the first is the primary group; without any, nobody's)
// and none of root's supplementary groups. True when done, and when not root (nothing to do).
inline bool BecomeUser(uid_t user, const std::vector<gid_t>& groups = {}) {
  if (::geteuid() != 0) return true;
  const gid_t primary = groups.empty() ? kNobody : groups.front();
  return ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(primary) == 0 &&
         ::setuid(user) == 0;
}

}  // namespace testsupport
