// Record files that fail on purpose, so tests can see how callers survive a full disk, a
// refused directory or a failing close. Each switch puts the stand-in in place of the system's
// file calls; ClearRecordFileFaults puts the system's back.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/files/record_file.h"

namespace testsupport {

class FailingFiles final : public platform::FileOperations {
 public:
  long writesBeforeFailure = -1;  // negative: writes do not fail
  bool failCloses = false;
  bool failOpens = false;
  std::function<void()> beforeExclusiveCreate;  // runs once, then is dropped

  std::FILE* Open(const std::string& name, OpenMode mode) override {
    if (mode == OpenMode::createExclusive && beforeExclusiveCreate) {
      std::function<void()> once = std::move(beforeExclusiveCreate);
      beforeExclusiveCreate = nullptr;
      once();
    }
    if (failOpens) {
      errno = EACCES;
      return nullptr;
    }
    return platform::SystemFileOperations().Open(name, mode);
  }
  std::size_t Write(const std::uint8_t* data, std::size_t size, std::FILE* file) override {
    if (writesBeforeFailure == 0) {
      errno = ENOSPC;
      return 0;
    }
    if (writesBeforeFailure > 0) --writesBeforeFailure;
    return platform::SystemFileOperations().Write(data, size, file);
  }
  int Close(std::FILE* file) override {
    const int result = platform::SystemFileOperations().Close(file);
    if (result != 0 || !failCloses) return result;
    errno = EIO;
    return EOF;
  }
};

inline FailingFiles& InstalledFailingFiles() {
  static FailingFiles files;
  platform::UseFileOperations(&files);
  return files;
}

// After `n` more successful record writes, every write fails as on a full disk (ENOSPC).
// A negative `n` switches the fault off.
inline void FailWritesAfter(long n) {
  InstalledFailingFiles().writesBeforeFailure = n < 0 ? -1 : n;
}
// Every close reports an I/O error (the file is closed all the same).
inline void FailCloses(bool fail) {
  InstalledFailingFiles().failCloses = fail;
}
// Every open and create fails as if the directory were not writable (EACCES).
inline void FailOpens(bool fail) {
  InstalledFailingFiles().failOpens = fail;
}
// Runs `step` once, right before the next exclusive create (a save's temporary file): what
// another program might do in the middle of a save.
inline void BeforeTheNextExclusiveCreate(std::function<void()> step) {
  InstalledFailingFiles().beforeExclusiveCreate = std::move(step);
}
// Switches all faults off and gives the files back to the system.
inline void ClearRecordFileFaults() {
  FailingFiles& files = InstalledFailingFiles();
  files.writesBeforeFailure = -1;
  files.failCloses = false;
  files.failOpens = false;
  files.beforeExclusiveCreate = nullptr;
  platform::UseFileOperations(nullptr);
}

}  // namespace testsupport
