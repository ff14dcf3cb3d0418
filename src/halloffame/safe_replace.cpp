#include "halloffame/safe_replace.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/files/file_system.h"
#include "platform/files/record_file.h"

namespace halloffame {
namespace {

// Only whether a file can be opened is asked of it, not what it holds.
constexpr int kAnyRecordSize = 1;
constexpr const char* kTemporarySuffix = ".tmp";

// "<file>.<process>-<n>.tmp": distinct for every save of every running game.
std::string TemporaryName(const std::string& target, int attempt) {
  return target + "." + std::to_string(platform::ThisProcessNumber()) + "-" +
         std::to_string(attempt) + kTemporarySuffix;
}

bool IsTemporaryNameOf(const std::string& candidate, const std::string& base) {
  const std::string prefix = base + ".";
  const std::string suffix = kTemporarySuffix;
  if (candidate.size() <= prefix.size() + suffix.size()) return false;
  if (candidate.compare(0, prefix.size(), prefix) != 0) return false;
  if (candidate.compare(candidate.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  const std::string middle =
      candidate.substr(prefix.size(), candidate.size() - prefix.size() - suffix.size());
  const std::size_t dash = middle.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == middle.size()) return false;
  return middle.find_first_not_of("0123456789-") == std::string::npos &&
         middle.find('-', dash + 1) == std::string::npos;
}

using Outcome = Replacement::Outcome;

// The whole table in one write, so that no kill can leave half of it.
int WriteWhole(platform::RecordFile& file, const std::vector<std::uint8_t>& bytes) {
  const int result = file.Write(bytes);
  return result != 0 ? result : file.Flush();
}

// A failed close may mean the data never reached the disk.
int Finish(platform::RecordFile& file, int result) {
  const int closed = file.Close();
  return result != 0 ? result : closed;
}

// Creates this save's temporary file; a name that is taken belongs to someone else and is
// left alone.
int CreateTemporary(const std::string& target, int recordSize, platform::RecordFile& file,
                    std::string& temporary) {
  int result = EEXIST;
  for (int attempt = 1; attempt <= 100 && result == EEXIST; ++attempt) {
    temporary = TemporaryName(target, attempt);
    result = file.CreateExclusive(temporary, recordSize);
  }
  return result;
}

Replacement Failed(bool placed = false) {
  return {Outcome::failed, placed, {}};
}

Replacement Changed(bool placed, FileContents found) {
  return {Outcome::changedMeanwhile, placed, std::move(found)};
}

// Without the swap: what stands there is looked at last, right before the rename.
Replacement RenameChecked(const std::string& temporary, const std::string& target,
                          const std::function<bool(const FileContents&)>& asMerged) {
  FileContents current;
  if (!ReadWholeFile(target, current)) return Failed();
  if (!asMerged(current)) return Changed(false, std::move(current));
  return platform::RenameFile(temporary, target) == 0 ? Replacement{Outcome::replaced, true, {}}
                                                      : Failed();
}

// The swap leaves the replaced file under the temporary name, to be looked at and removed;
// one that cannot be read is swapped back, so no save writes over what it cannot see.
Replacement SwapChecked(const std::string& temporary, const std::string& target, bool hadFile,
                        const std::function<bool(const FileContents&)>& asMerged) {
  FileContents replaced;
  if (hadFile && !ReadWholeFile(temporary, replaced)) {
    if (platform::SwapInPlace(temporary, target) == 0) return Failed();
    return Failed(true);  // stands in the file; what it replaced stays beside it
  }
  if (hadFile) platform::DeleteFile(temporary);
  platform::SyncDirectory(platform::DirectoryOf(target));
  if (!asMerged(replaced)) return Changed(true, std::move(replaced));
  return {Outcome::replaced, true, {}};
}

Replacement PutInPlace(const std::string& temporary, const std::string& target,
                       const std::function<bool(const FileContents&)>& asMerged) {
  const bool hadFile = platform::KindOfPath(target) != platform::PathKind::missing;
  const int swapped = platform::SwapInPlace(temporary, target);
  if (swapped == ENOSYS) return RenameChecked(temporary, target, asMerged);
  if (swapped == EEXIST) {
    // Another game's file appeared where there was none.
    FileContents current;
    if (!ReadWholeFile(target, current)) return Failed();
    return Changed(false, std::move(current));
  }
  if (swapped != 0) return Failed();
  return SwapChecked(temporary, target, hadFile, asMerged);
}

// The result, and the error that decides whether the in-place rewrite may help.
struct Attempt {
  Replacement replacement;
  int error = 0;
};

Attempt WriteAndSwap(const std::string& target, const std::vector<std::uint8_t>& bytes,
                     const platform::FileAttributes& old,
                     const std::function<bool(const FileContents&)>& asMerged) {
  platform::RecordFile file;
  std::string temporary;
  int result = CreateTemporary(target, static_cast<int>(bytes.size()), file, temporary);
  if (result != 0) return {Failed(), result};
  platform::FileHold hold;
  hold.Take(temporary);
  result = Finish(file, WriteWhole(file, bytes));
  if (result == 0) {
    result =
        platform::GiveAttributes(temporary, old.exists ? old.mode : platform::NewFileMode(), old);
  }
  // Checked again right before the swap, which would replace whatever stands there.
  if (result == 0 && !MayReplace(target)) result = EACCES;
  Attempt attempt{Failed(), result};
  if (result == 0) attempt.replacement = PutInPlace(temporary, target, asMerged);
  // Once placed, the temporary name is gone or holds what the swap replaced.
  if (!attempt.replacement.placed) platform::DeleteFile(temporary);
  return attempt;
}

// Whether rewriting the old file in place can succeed where a new file failed: the
// directory refused a new name, the group could not be given, or the disk is full and the
// old file already has the blocks the new contents need.
bool InPlaceMayHelp(int error, const platform::FileAttributes& old, std::size_t newSize) {
  if (!old.exists) return false;
  switch (error) {
    case EACCES:
    case EPERM:
      return true;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return old.size >= static_cast<long long>(newSize);
    default:
      return false;
  }
}

// The bytes at the start of an open file of one record, `bytes` in its place, read back.
int WriteAndReadBack(platform::RecordFile& file, const std::vector<std::uint8_t>& bytes) {
  int result = file.Seek(0);
  if (result == 0) result = WriteWhole(file, bytes);
  std::vector<std::uint8_t> back;
  if (result == 0) result = file.Seek(0);
  if (result == 0) result = file.Read(back);
  return result == 0 && back != bytes ? EIO : result;
}

// Whether the name still stands for the file rewritten: a game that swapped its own file in
// meanwhile has the name, and the rewrite went to the file it replaced.
Replacement Confirmed(const std::string& target, const std::vector<std::uint8_t>& bytes) {
  FileContents now;
  if (!ReadWholeFile(target, now)) return Failed(true);
  if (now.bytes.size() >= bytes.size() &&
      std::equal(bytes.begin(), bytes.end(), now.bytes.begin())) {
    return {Outcome::replaced, true, {}};
  }
  return Changed(false, std::move(now));
}

// The old bytes are read, checked, overwritten and put back through one open file, so that
// what is checked is what is overwritten. A file shorter than the table is put back by name.
Replacement RewriteInPlace(const std::string& target, const std::vector<std::uint8_t>& bytes,
                           const std::function<bool(const FileContents&)>& asMerged) {
  platform::RecordFile file;
  if (file.OpenExisting(target, static_cast<int>(bytes.size())) != 0) return Failed();
  FileContents old{true, {}};
  const bool whole = !file.AtEnd();
  const bool read = whole ? file.Read(old.bytes) == 0 : ReadWholeFile(target, old);
  if (!read) return Failed();
  if (!asMerged(old)) return Changed(false, std::move(old));
  if (Finish(file, WriteAndReadBack(file, bytes)) == 0) return Confirmed(target, bytes);
  // Whatever the rewrite left, the old bytes go back; if even that fails, the caller reads
  // the file to learn what it holds.
  if (whole) {
    if (file.OpenExisting(target, static_cast<int>(bytes.size())) == 0) {
      Finish(file, WriteAndReadBack(file, old.bytes));
    }
  } else if (!old.bytes.empty()) {
    platform::RecordFile shorter;
    if (shorter.OpenExisting(target, static_cast<int>(old.bytes.size())) == 0) {
      Finish(shorter, WriteAndReadBack(shorter, old.bytes));
    }
  }
  if (!whole) platform::ResizeFile(target, static_cast<long long>(old.bytes.size()));
  return Failed();
}

}  // namespace

bool MayReplace(const std::string& name) {
  const std::string target = platform::FileBehind(name);
  if (target.empty()) return false;
  switch (platform::KindOfPath(target)) {
    case platform::PathKind::missing:
      return true;
    case platform::PathKind::other:
      return false;
    case platform::PathKind::regularFile:
      break;
  }
  if (!platform::ProcessMayWrite(target)) return false;
  platform::RecordFile probe;
  return probe.OpenExisting(target, kAnyRecordSize) == 0;
}

bool ReadWholeFile(const std::string& name, FileContents& contents) {
  contents = {};
  const platform::FileAttributes attributes = platform::AttributesOf(name);
  if (attributes.error != 0) return false;
  contents.exists = attributes.exists;
  if (!attributes.exists || attributes.size == 0) return true;
  platform::RecordFile file;
  if (file.OpenExisting(name, static_cast<int>(attributes.size)) != 0) return false;
  const int result = file.Read(contents.bytes);
  file.Close();
  return result == 0;
}

Replacement ReplaceFile(const std::string& name, const std::vector<std::uint8_t>& bytes,
                        int recordSize, const std::function<bool(const FileContents&)>& asMerged) {
  if (recordSize <= 0 || bytes.empty() ||
      bytes.size() % static_cast<std::size_t>(recordSize) != 0) {
    return Failed();
  }
  if (!MayReplace(name)) return Failed();
  const std::string target = platform::FileBehind(name);
  const platform::FileAttributes old = platform::AttributesOf(target);
  if (target.empty() || old.error != 0) return Failed();
  const Attempt attempt = WriteAndSwap(target, bytes, old, asMerged);
  if (attempt.error == 0) return attempt.replacement;
  // Asked again: the rewrite overwrites the file, which may have been protected meanwhile (the
  // check before the swap refuses with EACCES, which would otherwise invite the rewrite).
  if (!InPlaceMayHelp(attempt.error, old, bytes.size()) || !MayReplace(target)) return Failed();
  return RewriteInPlace(target, bytes, asMerged);
}

void RemoveAbandonedTemporaryFiles(const std::string& name) {
  const std::string target = platform::FileBehind(name);
  if (target.empty()) return;
  const std::string directory = platform::DirectoryOf(target);
  const std::string base = platform::BaseNameOf(target);
  for (const std::string& candidate : platform::NamesIn(directory)) {
    if (!IsTemporaryNameOf(candidate, base)) continue;
    const std::string path = directory == "." ? candidate : (directory + "/").append(candidate);
    if (platform::IsOwnRegularFile(path) && !platform::HeldByARunningProgram(path)) {
      platform::DeleteFile(path);
    }
  }
}

}  // namespace halloffame
