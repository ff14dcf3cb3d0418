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

#ifdef KOLORIX_FILE_LOCKS
int OpenForLock(const std::string& name, int flags) {
  return ::open(name.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
}
#endif

}  // namespace

PathKind KindOfPath(const std::string& name) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(name, error);
  if (status.type() == fs::file_type::not_found) return PathKind::missing;
  if (error || status.type() != fs::file_type::regular) return PathKind::other;
  return PathKind::regularFile;
}

std::string FileBehind(const std::string& name) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(name, error);
  if (status.type() == fs::file_type::not_found) return name;
  if (error) return {};
  if (!fs::is_symlink(status)) return name;
  const fs::path target = fs::canonical(name, error);
  return error ? std::string() : target.string();
}

long ThisProcessNumber() {
#ifdef KOLORIX_POSIX_FILES
  return static_cast<long>(::getpid());
#else
  return 0;
#endif
}

std::string DirectoryOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

std::string BaseNameOf(const std::string& path) {
  return fs::path(path).filename().string();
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
  const fs::perms perms = fs::status(name, error).permissions();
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
  const fs::file_status status = fs::status(name, error);
  if (status.type() != fs::file_type::not_found && error) attributes.error = error.value();
  if (error || !fs::exists(status)) return attributes;
  attributes.mode = static_cast<unsigned>(status.permissions() & fs::perms::all);
  attributes.size = static_cast<long long>(fs::file_size(name, error));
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
  fs::permissions(name, static_cast<fs::perms>(mode) & fs::perms::all, error);
  return error ? EPERM : 0;
#endif
}

int DeleteFile(const std::string& name) {
  errno = 0;
  if (std::remove(name.c_str()) == 0) return 0;
  return errno != 0 ? errno : EIO;
}

int RenameFile(const std::string& from, const std::string& to) {
  std::error_code error;
  fs::rename(from, to, error);
  return error ? (error.value() != 0 ? error.value() : 1) : 0;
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
  fs::resize_file(name, static_cast<std::uintmax_t>(size), error);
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
  fd_ = ::open(directory.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
  if (fd_ < 0) return;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto last = start + std::chrono::milliseconds(std::max(waitMs, longestWaitMs));
  auto deadline = start + std::chrono::milliseconds(waitMs);
  // Looked at only while waiting: an uncontended lock costs no directory listing.
  std::optional<std::string> seen;
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    const auto now = Clock::now();
    if (progress) {
      std::string news = progress();
      if (seen && news != *seen) deadline = std::min(last, now + std::chrono::milliseconds(waitMs));
      seen = std::move(news);
    }
    if ((error != EWOULDBLOCK && error != EINTR) || now >= deadline) {
      ::close(fd_);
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
  fd_ = OpenForLock(name, O_RDONLY);
  if (fd_ < 0) return false;
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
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
  const int fd = OpenForLock(name, O_RDONLY);
  if (fd < 0) return true;  // what cannot be looked at is treated as in use
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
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
  for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
       entry.increment(error)) {
    names.push_back(entry->path().filename().string());
  }
  return names;
}

}  // namespace platform
