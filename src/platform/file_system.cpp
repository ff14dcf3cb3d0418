#include "platform/file_system.h"

#include <filesystem>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

}  // namespace

PathKind KindOfPath(const std::string& name) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(name, error);
  if (status.type() == fs::file_type::not_found) return PathKind::missing;
  if (error || status.type() != fs::file_type::regular) return PathKind::other;
  return PathKind::regularFile;
}

bool OwnerMayWrite(const std::string& name) {
  std::error_code error;
  const fs::perms perms = fs::symlink_status(name, error).permissions();
  return !error && (perms & fs::perms::owner_write) != fs::perms::none;
}

void TakePermissionsOf(const std::string& target, const std::string& model) {
  std::error_code error;
  fs::perms perms = fs::status(model, error).permissions();
  if (error || perms == fs::perms::unknown) {
    perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
            fs::perms::others_read;
  }
  fs::permissions(target, perms & fs::perms::mask, error);
}

int RenameFile(const std::string& from, const std::string& to) {
  std::error_code error;
  fs::rename(from, to, error);
  return error ? (error.value() != 0 ? error.value() : 1) : 0;
}

}  // namespace platform
