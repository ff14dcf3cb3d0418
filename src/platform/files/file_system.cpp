#include "platform/files/file_system.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/files/file_names.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define KOLORIX_POSIX_FILES 1
#if !defined(__EMSCRIPTEN__)
// The browser's file system has no other process to share a file with.
#include <sys/file.h>
#define KOLORIX_FILE_LOCKS 1
#endif
#elif defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// windows.h names its own call DeleteFile; ours keeps its name.
#undef DeleteFile
#define KOLORIX_FILE_LOCKS 1
#endif

namespace platform {
namespace {

namespace fs = std::filesystem;

#ifdef KOLORIX_POSIX_FILES
bool InGroup(gid_t group) {
  if (group == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  for (int i = 0; i < got; ++i) {
    if (groups[static_cast<std::size_t>(i)] == group) return true;
  }
  return false;
}
#endif

#if defined(KOLORIX_FILE_LOCKS) && defined(_WIN32)
// A Windows lock keeps every other handle, the locker's own too, from the bytes it covers; so
// ours lie far beyond any data.
constexpr DWORD kLockOffsetHigh = 0x7fffffff;

// A C library descriptor for the file, so that closing it releases the lock as on POSIX.
int OpenForLock(const std::string& name, DWORD disposition, DWORD flags) {
  const HANDLE handle = ::CreateFileW(WideFromUtf8(name).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = ErrnoOfLastError();
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY);
  if (fd < 0) ::CloseHandle(handle);
  return fd;
}

int OpenForLock(const std::string& name) {
  return OpenForLock(name, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
}

// 0 when taken; EWOULDBLOCK while another handle holds it.
int TryLock(int fd) {
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    return 0;
  }
  return ::GetLastError() == ERROR_LOCK_VIOLATION ? EWOULDBLOCK : ErrnoOfLastError();
}

// A directory cannot be locked on Windows, so the lock is on a file inside it that lives as
// long as someone has it open: a run that waits keeps it, and once the last one closes it
// the file goes. Until then it cannot be opened anew, which counts as held; a directory that
// refuses the file (it is not there to be looked at either) has no lock to wait for.
int TryDirectoryLock(const std::string& directory, int& fd) {
  if (fd < 0) {
    const std::string name = NameOf(PathOf(directory) / "kolorix.lock");
    fd = OpenForLock(name, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE);
    if (fd >= 0) return TryLock(fd);
    const int error = errno;
    if (error != EACCES) return error;
    const bool refused =
        ::GetFileAttributesW(WideFromUtf8(name).c_str()) == INVALID_FILE_ATTRIBUTES &&
        ::GetLastError() == ERROR_FILE_NOT_FOUND;
    return refused ? EACCES : EWOULDBLOCK;
  }
  return TryLock(fd);
}
#elif defined(KOLORIX_FILE_LOCKS)
int OpenForLock(const std::string& name) {
  return ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
}

int TryLock(int fd) {
  return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

int TryDirectoryLock(const std::string& directory, int& fd) {
  if (fd < 0) fd = ::open(directory.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
  if (fd < 0) return errno;
  return TryLock(fd);
}
#endif

}  // namespace

PathKind KindOfPath(const std::string& name) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(PathOf(name), error);
  if (status.type() == fs::file_type::not_found) return PathKind::missing;
  if (error || status.type() != fs::file_type::regular) return PathKind::other;
  return PathKind::regularFile;
}

std::string FileBehind(const std::string& name) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(PathOf(name), error);
  if (status.type() == fs::file_type::not_found) return name;
  if (error) return {};
  if (!fs::is_symlink(status)) return name;
  const fs::path target = fs::canonical(PathOf(name), error);
  return error ? std::string() : NameOf(target);
}

long ThisProcessNumber() {
#ifdef KOLORIX_POSIX_FILES
  return static_cast<long>(::getpid());
#elif defined(_WIN32)
  return static_cast<long>(::GetCurrentProcessId());
#else
  return 0;
#endif
}

std::string DirectoryOf(const std::string& path) {
  const fs::path parent = PathOf(path).parent_path();
  return parent.empty() ? std::string(".") : NameOf(parent);
}

std::string BaseNameOf(const std::string& path) {
  return NameOf(PathOf(path).filename());
}

bool ProcessMayWrite(const std::string& name) {
#ifdef KOLORIX_POSIX_FILES
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) return false;
  if (::geteuid() == 0) return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  if (info.st_uid == ::geteuid()) return (info.st_mode & S_IWUSR) != 0;
  if (InGroup(info.st_gid)) return (info.st_mode & S_IWGRP) != 0;
  return (info.st_mode & S_IWOTH) != 0;
#else
  std::error_code error;
  const fs::perms perms = fs::status(PathOf(name), error).permissions();
  return !error && (perms & fs::perms::owner_write) != fs::perms::none;
#endif
}

FileAttributes AttributesOf(const std::string& name) {
  FileAttributes attributes;
#ifdef KOLORIX_POSIX_FILES
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) {
    if (errno != ENOENT) attributes.error = errno;
    return attributes;
  }
  attributes.owner = static_cast<long>(info.st_uid);
  attributes.group = static_cast<long>(info.st_gid);
  attributes.mode = static_cast<unsigned>(info.st_mode & 0777);
  attributes.size = static_cast<long long>(info.st_size);
#else
  std::error_code error;
  const fs::file_status status = fs::status(PathOf(name), error);
  if (status.type() != fs::file_type::not_found && error) attributes.error = error.value();
  if (error || !fs::exists(status)) return attributes;
  attributes.mode = static_cast<unsigned>(status.permissions() & fs::perms::all);
  attributes.size = static_cast<long long>(fs::file_size(PathOf(name), error));
#endif
  attributes.exists = true;
  return attributes;
}

unsigned NewFileMode() {
#if defined(KOLORIX_POSIX_FILES) && !defined(__EMSCRIPTEN__)
  // The umask can only be read by setting it; one thread, so setting it back is safe.
  const mode_t mask = ::umask(077);
  ::umask(mask);
  return static_cast<unsigned>(0666 & ~mask);
#else
  return 0644;
#endif
}

int GiveAttributes(const std::string& name, unsigned mode, const FileAttributes& like) {
#ifdef KOLORIX_POSIX_FILES
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno;
  int result = 0;
  if (like.exists) {
    const auto owner = static_cast<uid_t>(like.owner);
    const auto group = static_cast<gid_t>(like.group);
    // Only a privileged user may give the owner; any member may give the group.
    if (::fchown(fd, owner, group) != 0 && ::fchown(fd, static_cast<uid_t>(-1), group) != 0) {
      result = EPERM;
    }
  }
  // After the owner: a change of owner may clear set-id bits, never these.
  if (result == 0 && ::fchmod(fd, static_cast<mode_t>(mode & 0777)) != 0) result = errno;
  ::close(fd);
  return result;
#else
  (void)like;
  std::error_code error;
  fs::permissions(PathOf(name), static_cast<fs::perms>(mode) & fs::perms::all, error);
  return error ? EPERM : 0;
#endif
}

int DeleteFile(const std::string& name) {
  errno = 0;
  if (RemoveFileNamed(name) == 0) return 0;
  return errno != 0 ? errno : EIO;
}

int RenameFile(const std::string& from, const std::string& to) {
#ifdef _WIN32
  // Written through: the rename is on the disk when the call returns, as a POSIX rename is
  // after the directory's sync.
  if (::MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return ErrnoOfLastError();
#else
  std::error_code error;
  fs::rename(from, to, error);
  return error ? (error.value() != 0 ? error.value() : 1) : 0;
#endif
}

int SwapInPlace(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_EXCHANGE)
  const unsigned flags = KindOfPath(to) == PathKind::missing ? RENAME_NOREPLACE : RENAME_EXCHANGE;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0) return 0;
  // A file system without the exchange (some network ones) says so with EINVAL.
  return errno == EINVAL ? ENOSYS : errno;
#else
  (void)from;
  (void)to;
  return ENOSYS;
#endif
}

int ResizeFile(const std::string& name, long long size) {
  std::error_code error;
  fs::resize_file(PathOf(name), static_cast<std::uintmax_t>(size), error);
  return error ? (error.value() != 0 ? error.value() : EIO) : 0;
}

int SyncDirectory(const std::string& directory) {
#if defined(KOLORIX_POSIX_FILES) && !defined(__EMSCRIPTEN__)
  const int fd = ::open(directory.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
  if (fd < 0) return errno;
  const int result = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return result;
#else
  (void)directory;
  return 0;
#endif
}

DirectoryLock::DirectoryLock(const std::string& directory, int waitMs,
                             const std::function<std::string()>& progress, int longestWaitMs) {
#ifdef KOLORIX_FILE_LOCKS
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto last = start + std::chrono::milliseconds(std::max(waitMs, longestWaitMs));
  auto deadline = start + std::chrono::milliseconds(waitMs);
  // Looked at only while waiting: an uncontended lock costs no directory listing.
  std::optional<std::string> seen;
  for (int error = TryDirectoryLock(directory, fd_); error != 0;
       error = TryDirectoryLock(directory, fd_)) {
    const auto now = Clock::now();
    if (progress) {
      std::string news = progress();
      if (seen && news != *seen) deadline = std::min(last, now + std::chrono::milliseconds(waitMs));
      seen = std::move(news);
    }
    if ((error != EWOULDBLOCK && error != EINTR) || now >= deadline) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
#else
  (void)directory;
  (void)waitMs;
  (void)progress;
  (void)longestWaitMs;
#endif
}

DirectoryLock::~DirectoryLock() {
#ifdef KOLORIX_FILE_LOCKS
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
#endif
}

FileHold::~FileHold() {
  Release();
}

bool FileHold::Take(const std::string& name) {
  Release();
#ifdef KOLORIX_FILE_LOCKS
  fd_ = OpenForLock(name);
  if (fd_ < 0) return false;
  if (TryLock(fd_) != 0) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  return true;
#else
  (void)name;
  return false;
#endif
}

void FileHold::Release() {
#ifdef KOLORIX_FILE_LOCKS
  if (fd_ >= 0) ::close(fd_);
#endif
  fd_ = -1;
}

bool HeldByARunningProgram(const std::string& name) {
#ifdef KOLORIX_FILE_LOCKS
  const int fd = OpenForLock(name);
  if (fd < 0) return true;  // what cannot be looked at is treated as in use
  const bool held = TryLock(fd) != 0;
  ::close(fd);
  return held;
#else
  (void)name;
  return true;  // without locks, no file can be shown to be abandoned
#endif
}

bool IsOwnRegularFile(const std::string& name) {
#ifdef KOLORIX_POSIX_FILES
  struct stat info {};
  return ::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
#else
  return KindOfPath(name) == PathKind::regularFile;
#endif
}

std::vector<std::string> NamesIn(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator entry(PathOf(directory), error), end; !error && entry != end;
       entry.increment(error)) {
    names.push_back(NameOf(entry->path().filename()));
  }
  return names;
}

}  // namespace platform
