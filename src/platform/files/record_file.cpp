#include "platform/files/record_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/stat.h>
#include <unistd.h>
#define KOLORIX_POSIX_FILES 1
#endif

#include "platform/files/file_names.h"

namespace platform {
namespace {

// errno, or a generic I/O error when the library left it unset.
int LastError() {
  return errno != 0 ? errno : EIO;
}

class SystemFiles final : public FileOperations {
 public:
  std::FILE* Open(const std::string& name, OpenMode mode) override {
    switch (mode) {
      case OpenMode::existing:
        return OpenFileNamed(name, "r+b");
      case OpenMode::create:
        return OpenFileNamed(name, "w+b");
      case OpenMode::createExclusive:
        return OpenNewFileNamed(name);
    }
    errno = EINVAL;
    return nullptr;
  }
  std::size_t Write(const std::uint8_t* data, std::size_t size, std::FILE* file) override {
    return std::fwrite(data, 1, size, file);
  }
  int Close(std::FILE* file) override { return std::fclose(file); }
};

FileOperations*& CurrentOperations() {
  static FileOperations* operations = &SystemFileOperations();
  return operations;
}

FileOperations& Files() {
  return *CurrentOperations();
}

}  // namespace

FileOperations& SystemFileOperations() {
  static SystemFiles files;
  return files;
}

void UseFileOperations(FileOperations* operations) {
  CurrentOperations() = operations != nullptr ? operations : &SystemFileOperations();
}

RecordFile::~RecordFile() {
  if (file_ != nullptr) Files().Close(file_);
}

namespace {

// A window's picture in a handful of system calls instead of one per 4 KiB.
constexpr std::size_t kBufferBytes = std::size_t{64} << 10;

// Shared by the three ways of opening: checks the arguments, opens, and counts the
// whole records already in the file.

int OpenWith(std::FILE*& file, std::unique_ptr<char[]>& buffer, int recordSize, long& recordCount,
             const std::string& name, FileOperations::OpenMode mode) {
  if (file != nullptr) return EBUSY;
  if (recordSize <= 0) return EINVAL;
  errno = 0;
  file = Files().Open(name, mode);
  if (file == nullptr) return LastError();
  // Left uninitialised: the library fills it before it reads it (the browser's C++ library has
  // no make_unique_for_overwrite).
  if (buffer == nullptr) buffer.reset(new char[kBufferBytes]);
  // Before any other use of the stream, as the C library requires; a refusal keeps its own.
  std::setvbuf(file, buffer.get(), _IOFBF, kBufferBytes);
#ifdef KOLORIX_POSIX_FILES
  // Asked of the file itself: a seek to the end would have the library read the last block.
  struct stat info {};
  if (::fstat(::fileno(file), &info) != 0) return LastError();
  const long long bytes = info.st_size;
#else
  if (std::fseek(file, 0, SEEK_END) != 0) return LastError();
  const long bytes = std::ftell(file);
  if (bytes < 0) return LastError();
#endif
  recordCount = static_cast<long>(bytes / recordSize);
  return 0;
}

}  // namespace

int RecordFile::OpenExisting(const std::string& name, int recordSize) {
  const int result =
      OpenWith(file_, buffer_, recordSize, recordCount_, name, FileOperations::OpenMode::existing);
  return Opened(result, recordSize);
}

int RecordFile::Create(const std::string& name, int recordSize) {
  const int result =
      OpenWith(file_, buffer_, recordSize, recordCount_, name, FileOperations::OpenMode::create);
  return Opened(result, recordSize);
}

int RecordFile::CreateExclusive(const std::string& name, int recordSize) {
  const int result = OpenWith(file_, buffer_, recordSize, recordCount_, name,
                              FileOperations::OpenMode::createExclusive);
  return Opened(result, recordSize);
}

int RecordFile::Opened(int result, int recordSize) {
  if (result != 0) {
    if (file_ != nullptr && result != EBUSY) {
      Files().Close(file_);
      file_ = nullptr;
    }
    return result;
  }
  recordSize_ = recordSize;
  position_ = 0;
  flushEachWrite_ = true;
  lastAccess_ = Access::none;
  streamRecord_ = -1;
  return 0;
}

bool RecordFile::SeekToPosition(Access access) {
  // The C library asks for a seek between reading and writing, so only a run of the same kind
  // goes on without one.
  if (access == lastAccess_ && streamRecord_ == position_) return true;
  lastAccess_ = Access::none;
  if (std::fseek(file_, position_ * static_cast<long>(recordSize_), SEEK_SET) != 0) return false;
  lastAccess_ = access;
  streamRecord_ = position_;
  return true;
}

int RecordFile::Read(std::vector<std::uint8_t>& record) {
  if (file_ == nullptr) return EBADF;
  // Only whole records are read; a partial trailing one counts as the end of the file.
  if (position_ >= recordCount_) return EIO;
  if (!SeekToPosition(Access::reading)) return LastError();
  record.resize(static_cast<std::size_t>(recordSize_));
  errno = 0;
  if (std::fread(record.data(), 1, record.size(), file_) != record.size()) {
    lastAccess_ = Access::none;
    return LastError();
  }
  ++position_;
  streamRecord_ = position_;
  return 0;
}

int RecordFile::Write(const std::vector<std::uint8_t>& record) {
  if (file_ == nullptr) return EBADF;
  if (record.size() != static_cast<std::size_t>(recordSize_)) return EINVAL;
  if (!SeekToPosition(Access::writing)) return LastError();
  errno = 0;
  if (Files().Write(record.data(), record.size(), file_) != record.size() ||
      (flushEachWrite_ && std::fflush(file_) != 0)) {
    lastAccess_ = Access::none;
    return LastError();
  }
  ++position_;
  streamRecord_ = position_;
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
  return FlushToDisk(file_);
}

int RecordFile::Close() {
  if (file_ == nullptr) return EBADF;
  errno = 0;
  const bool closed = Files().Close(file_) == 0;
  const int error = closed ? 0 : LastError();
  file_ = nullptr;
  position_ = 0;
  recordCount_ = 0;
  lastAccess_ = Access::none;
  return error;
}

bool RecordFile::AtEnd() const {
  return file_ == nullptr || position_ >= recordCount_;
}

long RecordFile::CurrentRecord() const {
  return position_;
}

}  // namespace platform
