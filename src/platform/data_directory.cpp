#include "platform/data_directory.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

const char* NonEmpty(const char* value) {
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// Tries what the game will do there: create a file (exclusively, so nothing of the user's is
// touched) and remove it. Permission bits alone do not tell, for root or a read-only mount.
std::error_code TryCreatingAFile(const fs::path& directory) {
  std::string probe = (directory / ".kolorix-XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return {errno, std::generic_category()};
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

}  // namespace

std::string UserDataDirectory(const EnvironmentLookup& environment) {
  if (const char* dataHome = NonEmpty(environment("XDG_DATA_HOME"))) {
    if (fs::path(dataHome).is_absolute()) return (fs::path(dataHome) / "kolorix").string();
  }
  if (const char* home = NonEmpty(environment("HOME"))) {
    return (fs::path(home) / ".local" / "share" / "kolorix").string();
  }
  return {};
}

std::string EnterDataDirectory(const std::string& directory) {
  const std::string quoted = "'" + directory + "'";
  std::error_code error;
  if (fs::exists(directory, error) && !fs::is_directory(directory, error)) {
    return "the data directory " + quoted + " is not a directory";
  }
  fs::create_directories(directory, error);
  if (error) return "cannot create the data directory " + quoted + ": " + error.message();
  if ((error = TryCreatingAFile(directory))) {
    return "cannot write in the data directory " + quoted + ": " + error.message();
  }
  fs::current_path(directory, error);
  if (error) return "cannot enter the data directory " + quoted + ": " + error.message();
  return {};
}

}  // namespace platform
