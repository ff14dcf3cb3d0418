// What the game asks of the file system beside record files: whether a name may be
// replaced, and replacing it.
#pragma once

#include <string>

namespace platform {

enum class PathKind {
  missing,
  regularFile,  // a plain file, not a link
  other,        // a link, a directory or anything else
};

// Looks at the name itself, never at what a link points to.
PathKind KindOfPath(const std::string& name);
// Whether the owner's write permission bit is set (root ignores the bits; the game does not).
bool OwnerMayWrite(const std::string& name);
// Gives `target` the permission bits of `model`, or those of an ordinary new file when
// `model` does not exist.
void TakePermissionsOf(const std::string& target, const std::string& model);
// Renames within a directory, replacing `to`; 0 on success.
int RenameFile(const std::string& from, const std::string& to);

}  // namespace platform
