#include "platform/files/data_directory.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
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

std::string ExistingNameIgnoringCase(const std::string& name) {
  std::error_code error;
  if (fs::exists(name, error)) return name;
  std::string found;
  for (fs::directory_iterator entry(".", error); !error && entry != fs::directory_iterator();
       entry.increment(error)) {
    const std::string candidate = entry->path().filename().string();
    if (SameIgnoringCase(candidate, name) && entry->is_regular_file(error) &&
        (found.empty() || candidate < found)) {
      found = candidate;
    }
  }
  return found.empty() ? name : found;
}

}  // namespace platform
