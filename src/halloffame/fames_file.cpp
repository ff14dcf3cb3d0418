#include "halloffame/fames_file.h"

#include <filesystem>
#include <system_error>

#include "platform/record_file.h"

namespace halloffame {
namespace {

namespace fs = std::filesystem;

bool Exists(const std::string& name) {
  std::error_code error;
  return fs::symlink_status(name, error).type() != fs::file_type::not_found;
}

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

// The temporary file is created owner-only; the saved table keeps the permissions of the
// file it replaces, or those of an ordinary new file.
void TakeOverPermissions(const std::string& name) {
  std::error_code error;
  fs::perms perms = fs::status(name, error).permissions();
  if (error || perms == fs::perms::unknown) {
    perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
            fs::perms::others_read;
  }
  fs::permissions(kTemporaryFileName, perms & fs::perms::mask, error);
}

}  // namespace

bool MayReplace(const std::string& name) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(name, error);
  if (status.type() == fs::file_type::not_found) return true;
  if (error || status.type() != fs::file_type::regular) return false;
  if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) return false;
  platform::RecordFile probe;
  return probe.OpenExisting(name, kRecordSize) == 0;
}

bool ReplaceFile(const std::string& name, const std::vector<Record>& records) {
  if (!MayReplace(name)) return false;
  if (Exists(kTemporaryFileName) && platform::DeleteFile(kTemporaryFileName) != 0) return false;
  if (!WriteTemporaryFile(records)) {
    platform::DeleteFile(kTemporaryFileName);
    return false;
  }
  std::error_code error;
  // Checked again right before the rename, which would replace whatever stands there.
  if (MayReplace(name)) {
    TakeOverPermissions(name);
    fs::rename(kTemporaryFileName, name, error);
  } else {
    error = std::make_error_code(std::errc::permission_denied);
  }
  if (error) {
    platform::DeleteFile(kTemporaryFileName);
    return false;
  }
  return true;
}

}  // namespace halloffame
