// File names are UTF-8 inside the game; these hand them to the system in its own form (on
// Windows the wide-character calls, which reach every name the user can see).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

std::filesystem::path PathOf(const std::string& utf8);
std::string NameOf(const std::filesystem::path& path);
// As fopen and remove, for a UTF-8 name.
std::FILE* OpenFileNamed(const std::string& utf8, const char* mode);
int RemoveFileNamed(const std::string& utf8);
// Creates a new file for reading and writing, failing when the name exists (a file or a link);
// where the system has them, with owner-only permissions. nullptr with errno set on failure.
std::FILE* OpenNewFileNamed(const std::string& utf8);
// Sends what the system holds of an open file to the disk; 0 on success, else errno's value.
int FlushToDisk(std::FILE* file);

#ifdef _WIN32
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);
// The errno value closest to the system's last error.
int ErrnoOfLastError();
#endif

}  // namespace platform
