#include "platform/files/file_names.h"

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#elif defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define KOLORIX_POSIX_FILES 1
#endif

namespace platform {

std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string NameOf(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

#ifdef _WIN32

std::wstring WideFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::FILE* OpenFileNamed(const std::string& utf8, const char* mode) {
  return ::_wfopen(WideFromUtf8(utf8).c_str(), WideFromUtf8(mode).c_str());
}

int RemoveFileNamed(const std::string& utf8) {
  return ::_wremove(WideFromUtf8(utf8).c_str());
}

namespace {

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    default:
      return EIO;
  }
}

}  // namespace

int ErrnoOfLastError() {
  return ErrnoOf(::GetLastError());
}

std::FILE* OpenNewFileNamed(const std::string& utf8) {
  // CREATE_NEW refuses any existing name, a link included.
  const HANDLE handle = ::CreateFileW(WideFromUtf8(utf8).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = ErrnoOfLastError();
    return nullptr;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = ::_fdopen(fd, "w+b");
  if (file == nullptr) ::_close(fd);
  return file;
}

int FlushToDisk(std::FILE* file) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
  return ::FlushFileBuffers(handle) ? 0 : ErrnoOfLastError();
}

#else

std::FILE* OpenFileNamed(const std::string& utf8, const char* mode) {
  return std::fopen(utf8.c_str(), mode);
}

int RemoveFileNamed(const std::string& utf8) {
  return std::remove(utf8.c_str());
}

std::FILE* OpenNewFileNamed(const std::string& utf8) {
#ifdef KOLORIX_POSIX_FILES
  // O_EXCL already refuses an existing link; O_NOFOLLOW states the intent twice.
  const int fd =
      ::open(utf8.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "w+b");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
#else
  return std::fopen(utf8.c_str(), "w+bx");
#endif
}

int FlushToDisk(std::FILE* file) {
#if defined(KOLORIX_POSIX_FILES)
  return ::fsync(::fileno(file)) == 0 ? 0 : errno;
#else
  (void)file;
  return 0;
#endif
}

#endif

}  // namespace platform
