#include "platform/files/data_directory.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "platform/files/file_names.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

const char* NonEmpty(const char* value) {
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// Tries what the game will do there: create a file (exclusively, so nothing of the user's is
// touched) and remove it. Permission bits alone do not tell, for root or a read-only mount.
std::error_code TryCreatingAFile(const fs::path& directory) {
#ifdef _WIN32
  const std::string probe =
      NameOf(directory / (".kolorix-" + std::to_string(::GetCurrentProcessId())));
  std::FILE* file = OpenNewFileNamed(probe);
  if (file == nullptr) return {errno, std::generic_category()};
  std::fclose(file);
  RemoveFileNamed(probe);
#else
  std::string probe = (directory / ".kolorix-XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return {errno, std::generic_category()};
  ::close(fd);
  ::unlink(probe.c_str());
#endif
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
#ifdef _WIN32
  if (const char* appData = NonEmpty(environment("APPDATA"))) {
    if (PathOf(appData).is_absolute()) return NameOf(PathOf(appData) / "Kolorix");
  }
  return {};
#else
  if (const char* dataHome = NonEmpty(environment("XDG_DATA_HOME"))) {
    if (fs::path(dataHome).is_absolute()) return (fs::path(dataHome) / "kolorix").string();
  }
  if (const char* home = NonEmpty(environment("HOME"))) {
    return (fs::path(home) / ".local" / "share" / "kolorix").string();
  }
  return {};
#endif
}

std::string UserDataVariable() {
#ifdef _WIN32
  return "APPDATA";
#else
  return "HOME";
#endif
}

const char* EnvironmentValue(const char* name) {
#ifdef _WIN32
  // Kept for the caller, as getenv's results are.
  static std::map<std::string, std::string> values;
  const wchar_t* wide = ::_wgetenv(WideFromUtf8(name).c_str());
  if (wide == nullptr) return nullptr;
  return (values[name] = Utf8FromWide(wide)).c_str();
#else
  return std::getenv(name);
#endif
}

std::string EnterDataDirectory(const std::string& directory) {
  const std::string quoted = "'" + directory + "'";
  const fs::path path = PathOf(directory);
  std::error_code error;
  if (fs::exists(path, error) && !fs::is_directory(path, error)) {
    return "the data directory " + quoted + " is not a directory";
  }
  fs::create_directories(path, error);
  if (error) return "cannot create the data directory " + quoted + ": " + error.message();
  if ((error = TryCreatingAFile(path))) {
    return "cannot write in the data directory " + quoted + ": " + error.message();
  }
  fs::current_path(path, error);
  if (error) return "cannot enter the data directory " + quoted + ": " + error.message();
  return {};
}

std::string ExistingNameIgnoringCase(const std::string& name) {
  std::error_code error;
  if (fs::exists(PathOf(name), error)) return name;
  std::string found;
  for (fs::directory_iterator entry(".", error); !error && entry != fs::directory_iterator();
       entry.increment(error)) {
    const std::string candidate = NameOf(entry->path().filename());
    if (SameIgnoringCase(candidate, name) && entry->is_regular_file(error) &&
        (found.empty() || candidate < found)) {
      found = candidate;
    }
  }
  return found.empty() ? name : found;
}

}  // namespace platform
