// Replacing "Fames.wdh" so that a failed or interrupted save never loses the old table.
#pragma once

#include <string>
#include <vector>

#include "halloffame/record.h"

namespace halloffame {

// Written beside the target first; a leftover from an interrupted run is ours to remove.
inline constexpr const char* kTemporaryFileName = "Fames.wdh.tmp";

// True when `name` is absent, or is a regular file (not a link) that we may write. Write
// protection is judged from the mode bits as well, because a privileged user passes every
// permission check and the rename would silently replace a protected file.
bool MayReplace(const std::string& name);

// Writes the records to a new temporary file, flushes it to the disk and renames it over
// `name`. On any failure the temporary file is removed, `name` is left as it was and the
// result is false.
bool ReplaceFile(const std::string& name, const std::vector<Record>& records);

}  // namespace halloffame
