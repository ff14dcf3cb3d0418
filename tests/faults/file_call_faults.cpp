// The calls are replaced by functions of the same name in the test program, which the
// program's own code and the C++ library both reach; each hands on to the C library's own.
#include "file_call_faults.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace filecalls {
namespace {

// Injects faults by shadowing the file calls: a wrapper derives a role from its path, descriptor
// or stream, asks ErrorFor whether a fault is due, then either sets errno and returns the failure
// value or calls the next definition found by Next. Roles found at open are kept per descriptor
// and stream, so that later calls carrying no path can still be matched. Watch, ArmAtKind and
// FailEveryCall only fill in this shared state, so they must run before the calls they are meant
// to hit. A forked child has its own copy, and what it arms stays in that process.
struct State {
  bool watching = false;
  Fault fault;
  long count = 0;
  std::vector<std::string> seen;
  std::set<std::string> failingKinds;  // kinds that fail from now on
  // Kind to errno. Looked up before counting, so these calls take no number and do not appear in
  // `seen`.
  std::map<std::string, int> alwaysFailing;
  std::map<int, std::string> files;  // open descriptors of our files, by what they are
  std::map<const std::FILE*, std::string> streams;
  int syncDelayMs = 0;
  std::string armedKind;
  Fault armed;
  int armedSkip = 0;
};

// Built on first use rather than as a global, because a replaced call may arrive while other
// globals are still being constructed.
State& Current() {
  static State state;
  return state;
}

// What a path is to the game, or empty for a path the game does not own.
std::string RoleOf(const char* path) {
  if (path == nullptr) return {};
  // Only the last path component decides, so the same name in another directory gets the same
  // role.
  const char* slash = std::strrchr(path, '/');
  const std::string base = slash != nullptr ? slash + 1 : path;
  if (base == "Fames.wdh") return "Fames.wdh";
  // The dot after the full name keeps this apart from the table itself: "Fames.wdh.x" is
  // temporary.
  if (base.rfind("Fames.wdh.", 0) == 0) return "temporary";
  // Twelve characters starting with WIN, as in "WIN12345.TMP"; the ending itself is not compared.
  if (base.size() == 12 && base.rfind("WIN", 0) == 0) return "WIN*.TMP";
  // A path ending in a slash leaves an empty base and so counts as a directory, while "/a/b" is
  // judged by "b".
  if (base == "." || base.empty()) return "directory";
  return {};
}

// Uses find, not operator[], so asking about a foreign descriptor adds no entry.
std::string RoleOf(int fd) {
  const auto found = Current().files.find(fd);
  return found == Current().files.end() ? std::string() : found->second;
}

std::string RoleOf(std::FILE* file) {
  const auto found = Current().streams.find(file);
  return found == Current().streams.end() ? std::string() : found->second;
}

int Apply(const Fault& fault, const std::string& kind) {
  switch (fault.action) {
    case Action::kill:
      ::raise(SIGKILL);
      // SIGKILL cannot be caught, so the call behind it is not reached.
      return 0;
    case Action::stop:
      ::raise(SIGSTOP);
      // Reached once SIGCONT arrives; 0 then lets the interrupted call go ahead against whatever
      // other processes changed meanwhile.
      return 0;
    case Action::fail:
      // Keyed by kind, not by number: from here on ErrorFor fails each later call with the same
      // name and role.
      if (fault.persistent) Current().failingKinds.insert(kind);
      return fault.error;
  }
  return 0;
}

// Whether the call of `kind` must fail, and with which error; applies kills and stops.
int ErrorFor(const std::string& call, const std::string& role) {
  State& state = Current();
  // Files without a role pass uncounted, so unrelated opens and writes do not shift the call
  // numbers.
  if (role.empty()) return 0;
  const std::string kind = call + " " + role;
  if (const auto always = state.alwaysFailing.find(kind); always != state.alwaysFailing.end()) {
    return always->second;
  }
  if (state.watching) {
    // Counted before the failing kinds are checked, so calls that keep failing still take numbers.
    state.count++;
    state.seen.push_back(kind);
  }
  if (const auto failing = state.failingKinds.find(kind); failing != state.failingKinds.end()) {
    // The set holds kinds but no errors, so the error comes from the armed fault if the kind is
    // the armed one, otherwise from the watched one.
    return state.armedKind == kind ? state.armed.error : state.fault.error;
  }
  // The counter drops only on a matching kind. With a skip of 3 it reads 3, 2, 1, then 0, so the
  // fourth call is hit; after that it is negative and later calls pass, unless the fault was
  // persistent.
  if (kind == state.armedKind && state.armedSkip-- == 0) return Apply(state.armed, kind);
  // The count already includes this call, hence the minus one: the first call is point 0. A point
  // of -1 can never match, which makes it a pure counting run.
  if (!state.watching || state.count - 1 != state.fault.point) return 0;
  return Apply(state.fault, kind);
}

template <typename Function>
Function Next(const char* name) {
  // RTLD_NEXT finds the definition after this one in search order; calling by plain name would
  // re-enter the wrapper. The cast is unchecked, so `Function` must match the real signature.
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

void Remember(int fd, const std::string& role) {
  // Assignment overwrites, because the system hands out closed descriptor numbers again.
  if (fd >= 0 && !role.empty()) Current().files[fd] = role;
}

// An open of `path` by `call`, failing where the fault says so; the new descriptor is
// remembered with what it is to the game.
int Opened(const char* path, const std::function<int()>& call) {
  const std::string role = RoleOf(path);
  if (const int error = ErrorFor("open", role); error != 0) {
    errno = error;
    return -1;
  }
  // Runs only when no fault is due, so a failed open neither creates nor truncates anything.
  const int fd = call();
  Remember(fd, role);
  return fd;
}

void SleepForSync() {
  // usleep counts microseconds: 300 ms becomes 300000.
  if (Current().syncDelayMs > 0) ::usleep(static_cast<useconds_t>(Current().syncDelayMs) * 1000);
}

}  // namespace

// Resets the numbering and the kinds failing for good, but keeps FailEveryCall's errors, the armed
// fault and the known descriptors. That is why a scenario can be arranged before watching starts.
void Watch(const Fault& fault) {
  State& state = Current();
  state.watching = true;
  state.fault = fault;
  state.count = 0;
  state.seen.clear();
  state.failingKinds.clear();
}

// There is one armed slot: a second call replaces the first, including its remaining skip.
void ArmAtKind(const std::string& kind, const Fault& fault, int skip) {
  Current().armedKind = kind;
  Current().armed = fault;
  Current().armedSkip = skip;
}

void FailEveryCall(const std::string& kind, int error) {
  // The key must be spelled as ErrorFor builds it, call name, space, role; another spelling simply
  // never matches.
  Current().alwaysFailing[kind] = error;
}

const std::vector<std::string>& CallsSeen() {
  // Refers to the live list, which grows with further calls and is emptied by Watch; copy it
  // before watching again.
  return Current().seen;
}

void DelayEverySync(int milliseconds) {
  Current().syncDelayMs = milliseconds;
}

}  // namespace filecalls

using filecalls::ErrorFor;
using filecalls::Next;
using filecalls::RoleOf;

// Returns from the enclosing wrapper. The do-while makes it a single statement, which fflush
// relies on after its unbraced if.
#define KOLORIX_FAIL_WITH(call, role, failed)                 \
  do {                                                        \
    if (const int error = ErrorFor(call, role); error != 0) { \
      errno = error;                                          \
      return failed;                                          \
    }                                                         \
  } while (false)

extern "C" {

// The mode argument of open and openat is there only when a file may be created.
#define KOLORIX_MODE_ARGUMENT(flags, mode)           \
  if (((flags) & (O_CREAT | O_TMPFILE)) != 0) {      \
    va_list args;                                    \
    va_start(args, flags);                           \
    (mode) = static_cast<mode_t>(va_arg(args, int)); \
    va_end(args);                                    \
  }

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  KOLORIX_MODE_ARGUMENT(flags, mode)
  return filecalls::Opened(
      path, [&] { return Next<int (*)(const char*, int, ...)>("open")(path, flags, mode); });
}

// The role comes from `path` alone; `dir` plays no part in it.
int openat(int dir, const char* path, int flags, ...) {
  mode_t mode = 0;
  KOLORIX_MODE_ARGUMENT(flags, mode)
  return filecalls::Opened(path, [&] {
    return Next<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
  });
}

std::FILE* fopen(const char* path, const char* mode) {
  const std::string role = RoleOf(path);
  KOLORIX_FAIL_WITH("open", role, nullptr);
  std::FILE* file = Next<std::FILE* (*)(const char*, const char*)>("fopen")(path, mode);
  if (file != nullptr && !role.empty()) {
    filecalls::Current().streams[file] = role;
    // Also remembered by descriptor, so that fsync, fstat or flock on fileno(file) finds the same
    // role.
    filecalls::Remember(::fileno(file), role);
  }
  return file;
}

// Not a counted call: the stream just takes over the role its descriptor got at open.
std::FILE* fdopen(int fd, const char* mode) {
  std::FILE* file = Next<std::FILE* (*)(int, const char*)>("fdopen")(fd, mode);
  const std::string role = RoleOf(fd);
  if (file != nullptr && !role.empty()) filecalls::Current().streams[file] = role;
  return file;
}

std::size_t fread(void* data, std::size_t size, std::size_t count, std::FILE* file) {
  KOLORIX_FAIL_WITH("read", RoleOf(file), 0);
  return Next<std::size_t (*)(void*, std::size_t, std::size_t, std::FILE*)>("fread")(data, size,
                                                                                     count, file);
}

std::size_t fwrite(const void* data, std::size_t size, std::size_t count, std::FILE* file) {
  KOLORIX_FAIL_WITH("write", RoleOf(file), 0);
  return Next<std::size_t (*)(const void*, std::size_t, std::size_t, std::FILE*)>("fwrite")(
      data, size, count, file);
}

int fflush(std::FILE* file) {
  // A null stream means flushing all of them; that has no single role and goes straight through.
  if (file != nullptr) KOLORIX_FAIL_WITH("flush", RoleOf(file), EOF);
  return Next<int (*)(std::FILE*)>("fflush")(file);
}

int fseek(std::FILE* file, long offset, int whence) {
  KOLORIX_FAIL_WITH("seek", RoleOf(file), -1);
  return Next<int (*)(std::FILE*, long, int)>("fseek")(file, offset, whence);
}

// A close that reports an error has closed the file all the same.
int fclose(std::FILE* file) {
  const std::string role = RoleOf(file);
  filecalls::Current().streams.erase(file);
  // Must come before the real close: fileno needs an open stream, and the number may be reused
  // once closed. With the entry gone, a close reached from inside fclose would not be counted
  // again.
  filecalls::Current().files.erase(::fileno(file));
  const int error = ErrorFor("close", role);
  const int result = Next<int (*)(std::FILE*)>("fclose")(file);
  if (error == 0) return result;
  // Set after the real close, which may change errno itself.
  errno = error;
  return EOF;
}

int close(int fd) {
  const std::string role = RoleOf(fd);
  filecalls::Current().files.erase(fd);
  // Asked before the real close, so a kill or stop strikes while the descriptor, and any lock on
  // it, is still held.
  const int error = ErrorFor("close", role);
  const int result = Next<int (*)(int)>("close")(fd);
  if (error == 0) return result;
  errno = error;
  return -1;
}

int fsync(int fd) {
  KOLORIX_FAIL_WITH("sync", RoleOf(fd), -1);
  // The delay applies to descriptors without a role too; a sync that fails by fault returns
  // without waiting.
  filecalls::SleepForSync();
  return Next<int (*)(int)>("fsync")(fd);
}

int fstat(int fd, struct stat* info) {
  // Shares the "stat" kind with the path version below, so a skip counts both; lstat has its own
  // kind.
  KOLORIX_FAIL_WITH("stat", RoleOf(fd), -1);
  return Next<int (*)(int, struct stat*)>("fstat")(fd, info);
}

int stat(const char* path, struct stat* info) {
  KOLORIX_FAIL_WITH("stat", RoleOf(path), -1);
  return Next<int (*)(const char*, struct stat*)>("stat")(path, info);
}

int lstat(const char* path, struct stat* info) {
  KOLORIX_FAIL_WITH("lstat", RoleOf(path), -1);
  return Next<int (*)(const char*, struct stat*)>("lstat")(path, info);
}

int flock(int fd, int operation) {
  KOLORIX_FAIL_WITH("lock", RoleOf(fd), -1);
  return Next<int (*)(int, int)>("flock")(fd, operation);
}

int fchmod(int fd, mode_t mode) {
  KOLORIX_FAIL_WITH("chmod", RoleOf(fd), -1);
  return Next<int (*)(int, mode_t)>("fchmod")(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
  KOLORIX_FAIL_WITH("chown", RoleOf(fd), -1);
  return Next<int (*)(int, uid_t, gid_t)>("fchown")(fd, owner, group);
}

int rename(const char* from, const char* to) noexcept {
  // Named after the target: moving a temporary file over the table is "rename Fames.wdh".
  // Descriptors already open keep the role they were opened with.
  KOLORIX_FAIL_WITH("rename", RoleOf(to), -1);
  return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat2(int fromDirectory, const char* from, int toDirectory, const char* to,
              unsigned flags) noexcept {
  KOLORIX_FAIL_WITH("rename", RoleOf(to), -1);
  // Goes to the kernel directly instead of through Next; syscall itself gives -1 and errno on
  // failure.
  return static_cast<int>(::syscall(SYS_renameat2, fromDirectory, from, toDirectory, to, flags));
}

int unlink(const char* path) noexcept {
  KOLORIX_FAIL_WITH("unlink", RoleOf(path), -1);
  return Next<int (*)(const char*)>("unlink")(path);
}

int remove(const char* path) noexcept {
  // Counted as "unlink", so one armed kind covers both ways of deleting a file.
  KOLORIX_FAIL_WITH("unlink", RoleOf(path), -1);
  return Next<int (*)(const char*)>("remove")(path);
}

ssize_t readlink(const char* path, char* buffer, std::size_t size) noexcept {
  KOLORIX_FAIL_WITH("readlink", RoleOf(path), -1);
  return Next<ssize_t (*)(const char*, char*, std::size_t)>("readlink")(path, buffer, size);
}

}  // extern "C"
