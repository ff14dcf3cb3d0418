// Replacing "Fames.wdh" so that a failed or interrupted save never loses the old table, and
// two games saving at once never tear it.
#pragma once

#include <string>
#include <vector>

#include "halloffame/record.h"

namespace halloffame {

// How long a save or a load waits for another game's save to finish. A lock still held
// after that belongs to a game that is stopped or hung; the file is then used without the
// lock, which stays safe for the file itself (every save writes its own temporary file and
// renames it into place) and can at worst let that game's late save miss this one's result.
inline constexpr int kLockWaitMs = 1000;

// True when `name` is absent, or is a regular file that this process may write. A link is
// judged by the file it points to.
bool MayReplace(const std::string& name);

// Writes the records to a new temporary file of this save's own beside the file `name`
// stands for (through a link, beside the file it points to), flushes it to the disk, gives
// it the old file's group and mode and renames it over the old file. Where no new file can
// be made beside it (a read-only directory, a full disk, a group this process cannot give)
// but the old file may be written, the old file is rewritten in place instead. On any other
// failure the temporary file is removed, the old file is left as it was and the result is
// false.
bool ReplaceFile(const std::string& name, const std::vector<Record>& records);

// Removes temporary files of earlier saves to `name` that their game left behind when it
// was killed: our own regular files with our temporary names that no running game holds.
void RemoveAbandonedTemporaryFiles(const std::string& name);

}  // namespace halloffame
