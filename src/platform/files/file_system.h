// What the game asks of the file system beside record files: whether a name may be
// replaced, replacing it safely, and the advisory locks that keep two running games from
// writing the same table at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class PathKind {
  missing,
  regularFile,  // a plain file, not a link
  other,        // a link, a directory or anything else
};

// Looks at the name itself, never at what a link points to. A name that cannot be looked at
// counts as `other`.
PathKind KindOfPath(const std::string& name);
// The file a name stands for: the name itself, or for a symbolic link the file the chain of
// links ends at. Empty when a link leads nowhere or the name cannot be looked at.
std::string FileBehind(const std::string& name);
// This process's number, which tells its temporary files from those of other games.
long ThisProcessNumber();
// The directory part of a path ("." for a bare name) and the name part.
std::string DirectoryOf(const std::string& path);
std::string BaseNameOf(const std::string& path);
// Whether this process may write the file, judged from the permission bits of the class
// its effective user and groups fall in. A privileged user passes every real check, so for
// it any write bit counts: a file protected for everyone stays protected.
bool ProcessMayWrite(const std::string& name);

// The owner, group, permission bits and size of an existing file.
struct FileAttributes {
  bool exists = false;
  unsigned mode = 0;  // permission bits only
  long owner = -1;
  long group = -1;
  long long size = 0;
  int error = 0;  // why an existing file could not be looked at; 0 when it was, or is absent
};
FileAttributes AttributesOf(const std::string& name);
// The permission bits of an ordinary new file: 0666 less the umask.
unsigned NewFileMode();
// Gives a file of ours `mode` and, when known, the owner and group of `like`; a group
// that this process cannot give is an error (EPERM). 0 on success.
int GiveAttributes(const std::string& name, unsigned mode, const FileAttributes& like);
// Renames, replacing `to`; 0 on success.
int RenameFile(const std::string& from, const std::string& to);
// Puts `from` in the place of `to` in one step and `to`'s old file under the name `from`, so
// that the caller sees exactly which file it replaced; where `to` is absent, only renames, and
// fails with EEXIST if it appears meanwhile. 0 on success; ENOSYS where the system cannot.
int SwapInPlace(const std::string& from, const std::string& to);
// Cuts a file to `size` bytes, or extends it with zeros; 0 on success.
int ResizeFile(const std::string& name, long long size);
// Makes a rename in the directory durable; 0 on success.
int SyncDirectory(const std::string& directory);

// An exclusive advisory lock on a directory, waited for until `waitMs` milliseconds pass in
// which what `progress` reports does not change (a holder busy on a slow disk is waited for, a
// stopped or hung one is not), and never longer than `longestWaitMs`. Without lock support on
// the system it is never held, and nothing waits.
class DirectoryLock {
 public:
  DirectoryLock(const std::string& directory, int waitMs,
                const std::function<std::string()>& progress = nullptr, int longestWaitMs = 0);
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// An advisory lock on one of our own files, held for as long as the object lives, so that
// another game can tell a live file from one left behind by a killed run.
class FileHold {
 public:
  FileHold() = default;
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;
  ~FileHold();
  // Locks the file (never through a link); false when it cannot.
  bool Take(const std::string& name);
  void Release();

 private:
  int fd_ = -1;
};
// Whether a running program holds a lock on the file (ours included).
bool HeldByARunningProgram(const std::string& name);
// Whether the file is a regular file (not a link) that belongs to this process's user.
bool IsOwnRegularFile(const std::string& name);
// The names of the entries in a directory (without "." and ".."); empty when it cannot be
// read.
std::vector<std::string> NamesIn(const std::string& directory);

}  // namespace platform
