#include "halloffame/safe_replace.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "platform/file_system.h"
#include "platform/record_file.h"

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

// One write per record, as the file was opened for.
int WriteRecords(platform::RecordFile& file, const std::vector<std::uint8_t>& bytes,
                 int recordSize) {
  const auto size = static_cast<std::size_t>(recordSize);
  for (std::size_t start = 0; start < bytes.size(); start += size) {
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(start);
    const int result =
        file.Write(std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(size)));
    if (result != 0) return result;
  }
  return file.Flush();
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

int WriteAndRename(const std::string& target, const std::vector<std::uint8_t>& bytes,
                   int recordSize, const platform::FileAttributes& old) {
  platform::RecordFile file;
  std::string temporary;
  int result = CreateTemporary(target, recordSize, file, temporary);
  if (result != 0) return result;
  platform::FileHold hold;
  hold.Take(temporary);
  result = Finish(file, WriteRecords(file, bytes, recordSize));
  if (result == 0) {
    result =
        platform::GiveAttributes(temporary, old.exists ? old.mode : platform::NewFileMode(), old);
  }
  // Checked again right before the rename, which would replace whatever stands there.
  if (result == 0 && !MayReplace(target)) result = EACCES;
  if (result == 0) result = platform::RenameFile(temporary, target);
  if (result != 0) {
    platform::DeleteFile(temporary);
    return result;
  }
  // Without this a power cut could still undo the rename. The new file is in place either way.
  platform::SyncDirectory(platform::DirectoryOf(target));
  return 0;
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

bool RewriteInPlace(const std::string& target, const std::vector<std::uint8_t>& bytes,
                    int recordSize) {
  platform::RecordFile file;
  if (file.OpenExisting(target, recordSize) != 0) return false;
  return Finish(file, WriteRecords(file, bytes, recordSize)) == 0;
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

bool ReplaceFile(const std::string& name, const std::vector<std::uint8_t>& bytes, int recordSize) {
  if (recordSize <= 0 || bytes.size() % static_cast<std::size_t>(recordSize) != 0) return false;
  if (!MayReplace(name)) return false;
  const std::string target = platform::FileBehind(name);
  const platform::FileAttributes old = platform::AttributesOf(target);
  const int result = WriteAndRename(target, bytes, recordSize, old);
  if (result == 0) return true;
  // Asked again: the rewrite overwrites the file, which may have been protected meanwhile (the
  // check before the rename refuses with EACCES, which would otherwise invite the rewrite).
  return InPlaceMayHelp(result, old, bytes.size()) && MayReplace(target) &&
         RewriteInPlace(target, bytes, recordSize);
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
