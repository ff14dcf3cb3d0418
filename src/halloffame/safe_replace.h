// Replacing a file of records so that a failed or interrupted save never loses the old
// contents, and two games saving at once never tear it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace halloffame {

// True when `name` is absent, or is a regular file that this process may write. A link is
// judged by the file it points to.
bool MayReplace(const std::string& name);

// Writes `bytes`, record by record of `recordSize` bytes, to a new temporary file of this save's
// own beside the file `name` stands for (through a link, beside the file it points to), flushes it
// to the disk, gives it the old file's group and mode and renames it over the old file. Where no
// new file can be made beside it (a read-only directory, a full disk, a group this process cannot
// give) but the old file may be written, the old file is rewritten in place instead. On any other
// failure the temporary file is removed, the old file is left as it was and the result is
// false.
bool ReplaceFile(const std::string& name, const std::vector<std::uint8_t>& bytes, int recordSize);

// Removes temporary files of earlier replacements of `name` that their game left behind when it
// was killed: our own regular files with our temporary names that no running game holds.
void RemoveAbandonedTemporaryFiles(const std::string& name);

}  // namespace halloffame
