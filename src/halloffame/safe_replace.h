// Replacing a file of records so that a failed or interrupted save never loses the old
// contents, and two games saving at once never tear it or write over each other's results.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace halloffame {

// True when `name` is absent, or is a regular file that this process may write. A link is
// judged by the file it points to; a name that cannot be looked at may not be replaced.
bool MayReplace(const std::string& name);

// A file's bytes as they stood at one moment, or its absence.
struct FileContents {
  bool exists = false;
  std::vector<std::uint8_t> bytes;
};
// False when the file exists but cannot be read whole.
bool ReadWholeFile(const std::string& name, FileContents& contents);

struct Replacement {
  enum class Outcome {
    replaced,
    failed,  // the file holds what it held, unless `placed` says otherwise
    // The file did not hold what the caller merged with: `found` is what it held instead.
    changedMeanwhile
  };
  Outcome outcome = Outcome::failed;
  bool placed = false;  // the new bytes stand in the file
  FileContents found;
};

// Writes `bytes`, whole records of `recordSize` bytes, to a new temporary file of this save's
// own beside the file `name` stands for (through a link, beside the file it points to), flushes
// it to the disk, gives it the old file's group and mode and puts it in the old file's place.
// `asMerged` tells whether what stood there is what the caller merged its table with; the file
// it replaced is checked after the swap where the system can swap, right before the rename
// where not. Where no new file can be made beside it (a read-only directory, a full disk, a
// group this process cannot give) but the old file may be written, the old file is rewritten
// in place instead: in one write, read back, its old bytes put back on any failure.
Replacement ReplaceFile(const std::string& name, const std::vector<std::uint8_t>& bytes,
                        int recordSize, const std::function<bool(const FileContents&)>& asMerged);

// Removes temporary files of earlier replacements of `name` that their game left behind when it
// was killed: our own regular files with our temporary names that no running game holds.
void RemoveAbandonedTemporaryFiles(const std::string& name);

}  // namespace halloffame
