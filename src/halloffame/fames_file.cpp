#include "halloffame/fames_file.h"

#include "platform/file_system.h"
#include "platform/record_file.h"

namespace halloffame {
namespace {

bool WriteTemporaryFile(const std::vector<Record>& records) {
  platform::RecordFile file;
  if (file.CreateExclusive(kTemporaryFileName, kRecordSize) != 0) return false;
  bool written = true;
  for (const Record& record : records) {
    if (file.Write(std::vector<std::uint8_t>(record.begin(), record.end())) != 0) {
      written = false;
      break;
    }
  }
  if (written && file.Flush() != 0) written = false;
  // A failed close may mean the data never reached the disk.
  if (file.Close() != 0) written = false;
  return written;
}

}  // namespace

bool MayReplace(const std::string& name) {
  switch (platform::KindOfPath(name)) {
    case platform::PathKind::missing:
      return true;
    case platform::PathKind::other:
      return false;
    case platform::PathKind::regularFile:
      break;
  }
  if (!platform::OwnerMayWrite(name)) return false;
  platform::RecordFile probe;
  return probe.OpenExisting(name, kRecordSize) == 0;
}

bool ReplaceFile(const std::string& name, const std::vector<Record>& records) {
  if (!MayReplace(name)) return false;
  if (platform::KindOfPath(kTemporaryFileName) != platform::PathKind::missing &&
      platform::DeleteFile(kTemporaryFileName) != 0) {
    return false;
  }
  if (!WriteTemporaryFile(records)) {
    platform::DeleteFile(kTemporaryFileName);
    return false;
  }
  // Checked again right before the rename, which would replace whatever stands there. The
  // temporary file is owner-only; the saved table keeps the permissions of the file it
  // replaces.
  bool replaced = false;
  if (MayReplace(name)) {
    platform::TakePermissionsOf(kTemporaryFileName, name);
    replaced = platform::RenameFile(kTemporaryFileName, name) == 0;
  }
  if (!replaced) platform::DeleteFile(kTemporaryFileName);
  return replaced;
}

}  // namespace halloffame
