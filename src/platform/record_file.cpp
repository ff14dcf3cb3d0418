#include "platform/record_file.h"

#include <cerrno>
#include <cstdio>

#include "platform/record_file_faults.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define KOLORIX_POSIX_FILES 1
#endif

namespace platform {
namespace {

struct Faults {
  long writesBeforeFailure = -1;
  bool failCloses = false;
  bool failOpens = false;
};

Faults& ActiveFaults() {
  static Faults faults;
  return faults;
}

// errno, or a generic I/O error when the library left it unset.
int LastError() {
  return errno != 0 ? errno : EIO;
}

bool WriteFaultDue() {
  Faults& faults = ActiveFaults();
  if (faults.writesBeforeFailure < 0) return false;
  if (faults.writesBeforeFailure == 0) return true;
  --faults.writesBeforeFailure;
  return false;
}

std::FILE* OpenExclusive(const std::string& name) {
#ifdef KOLORIX_POSIX_FILES
  // O_EXCL already refuses an existing link; O_NOFOLLOW states the intent twice.
  const int fd =
      ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "w+b");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
#else
  return std::fopen(name.c_str(), "w+bx");
#endif
}

}  // namespace

namespace testing {
void FailWritesAfter(long n) {
  ActiveFaults().writesBeforeFailure = n < 0 ? -1 : n;
}
void FailCloses(bool fail) {
  ActiveFaults().failCloses = fail;
}
void FailOpens(bool fail) {
  ActiveFaults().failOpens = fail;
}
void ClearRecordFileFaults() {
  ActiveFaults() = Faults{};
}
}  // namespace testing

RecordFile::~RecordFile() {
  if (file_ != nullptr) std::fclose(file_);
}

namespace {

// Shared by the three ways of opening: checks the arguments, runs `open`, and counts the
// whole records already in the file.
template <typename OpenFunction>
int OpenWith(std::FILE*& file, int recordSize, long& recordCount, OpenFunction open) {
  if (file != nullptr) return EBUSY;
  if (recordSize <= 0) return EINVAL;
  if (ActiveFaults().failOpens) return EACCES;
  errno = 0;
  file = open();
  if (file == nullptr) return LastError();
  if (std::fseek(file, 0, SEEK_END) != 0) return LastError();
  const long bytes = std::ftell(file);
  if (bytes < 0) return LastError();
  recordCount = bytes / recordSize;
  return 0;
}

}  // namespace

int RecordFile::OpenExisting(const std::string& name, int recordSize) {
  const int result =
      OpenWith(file_, recordSize, recordCount_, [&] { return std::fopen(name.c_str(), "r+b"); });
  return Opened(result, recordSize);
}

int RecordFile::Create(const std::string& name, int recordSize) {
  const int result =
      OpenWith(file_, recordSize, recordCount_, [&] { return std::fopen(name.c_str(), "w+b"); });
  return Opened(result, recordSize);
}

int RecordFile::CreateExclusive(const std::string& name, int recordSize) {
  const int result = OpenWith(file_, recordSize, recordCount_, [&] { return OpenExclusive(name); });
  return Opened(result, recordSize);
}

int RecordFile::Opened(int result, int recordSize) {
  if (result != 0) {
    if (file_ != nullptr && result != EBUSY) {
      std::fclose(file_);
      file_ = nullptr;
    }
    return result;
  }
  recordSize_ = recordSize;
  position_ = 0;
  return 0;
}

bool RecordFile::SeekToPosition() {
  return std::fseek(file_, position_ * static_cast<long>(recordSize_), SEEK_SET) == 0;
}

int RecordFile::Read(std::vector<std::uint8_t>& record) {
  if (file_ == nullptr) return EBADF;
  // Only whole records are read; a partial trailing one counts as the end of the file.
  if (position_ >= recordCount_) return EIO;
  if (!SeekToPosition()) return LastError();
  record.resize(static_cast<std::size_t>(recordSize_));
  errno = 0;
  if (std::fread(record.data(), 1, record.size(), file_) != record.size()) return LastError();
  ++position_;
  return 0;
}

int RecordFile::Write(const std::vector<std::uint8_t>& record) {
  if (file_ == nullptr) return EBADF;
  if (record.size() != static_cast<std::size_t>(recordSize_)) return EINVAL;
  if (WriteFaultDue()) return ENOSPC;
  if (!SeekToPosition()) return LastError();
  errno = 0;
  // Flushed at once, so a full disk is reported by the write that hit it.
  if (std::fwrite(record.data(), 1, record.size(), file_) != record.size() ||
      std::fflush(file_) != 0) {
    return LastError();
  }
  ++position_;
  if (position_ > recordCount_) recordCount_ = position_;
  return 0;
}

int RecordFile::Seek(long recordNumber) {
  if (file_ == nullptr) return EBADF;
  if (recordNumber < 0 || recordNumber > recordCount_) return EINVAL;
  position_ = recordNumber;
  return 0;
}

int RecordFile::Flush() {
  if (file_ == nullptr) return EBADF;
  errno = 0;
  if (std::fflush(file_) != 0) return LastError();
#ifdef KOLORIX_POSIX_FILES
  if (::fsync(::fileno(file_)) != 0) return LastError();
#endif
  return 0;
}

int RecordFile::Close() {
  if (file_ == nullptr) return EBADF;
  errno = 0;
  const bool closed = std::fclose(file_) == 0;
  const int error = closed ? 0 : LastError();
  file_ = nullptr;
  position_ = 0;
  recordCount_ = 0;
  if (error != 0) return error;
  return ActiveFaults().failCloses ? EIO : 0;
}

bool RecordFile::AtEnd() const {
  return file_ == nullptr || position_ >= recordCount_;
}

long RecordFile::CurrentRecord() const {
  return position_;
}

int DeleteFile(const std::string& name) {
  errno = 0;
  return std::remove(name.c_str()) == 0 ? 0 : LastError();
}

}  // namespace platform
