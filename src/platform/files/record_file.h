// Files of fixed-size records in the current directory, with DOS-style I/O results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The system calls behind every RecordFile that can fail for reasons outside the program: a
// refused directory, a full disk, a close that loses data. Tests put a stand-in in their place
// to see how callers survive such failures.
class FileOperations {
 public:
  enum class OpenMode {
    existing,        // read and write
    create,          // create or truncate
    createExclusive  // a new file only, owner-only access, never through a link
  };
  virtual ~FileOperations() = default;
  // As fopen: the open file, or nullptr with errno set.
  virtual std::FILE* Open(const std::string& name, OpenMode mode) = 0;
  // As fwrite of `size` bytes: how many were written, errno set when fewer.
  virtual std::size_t Write(const std::uint8_t* data, std::size_t size, std::FILE* file) = 0;
  // As fclose: 0, or EOF with errno set; the file is closed either way.
  virtual int Close(std::FILE* file) = 0;
};

// The operating system's own calls.
FileOperations& SystemFileOperations();
// The calls every record file makes from now on; nullptr returns to the system's own.
void UseFileOperations(FileOperations* operations);

class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  // Each returns an I/O result: 0 on success, an errno value otherwise (EIO for a read at
  // the end, EINVAL for a record of the wrong size, EBADF when no file is open).
  int OpenExisting(const std::string& name, int recordSize);  // read and write
  int Create(const std::string& name, int recordSize);        // create or truncate
  // Creates a new file only: fails if the name exists (file or link); owner-only access.
  int CreateExclusive(const std::string& name, int recordSize);
  int Read(std::vector<std::uint8_t>& record);  // one whole record
  // Flushed at once unless DeferFlushes was called, so a full disk is reported by the write
  // that hit it.
  int Write(const std::vector<std::uint8_t>& record);
  // From now until Close, writes stay in the library's buffer and Close reports what the disk
  // refused. Only for a file that counts as a whole, never record by record.
  void DeferFlushes() { flushEachWrite_ = false; }
  int Seek(long recordNumber);
  int Flush();  // to the disk
  int Close();
  // True when no whole record is left to read (a partial trailing record does not count).
  bool AtEnd() const;
  // Records read or written since the start: 1 after reading the first record.
  long CurrentRecord() const;
  bool IsOpen() const { return file_ != nullptr; }

 private:
  int Opened(int result, int recordSize);
  enum class Access { none, reading, writing };
  bool SeekToPosition(Access access);

  std::unique_ptr<char[]> buffer_;  // the stream's buffer, kept until the object goes
  std::FILE* file_ = nullptr;
  int recordSize_ = 0;
  long position_ = 0;
  long recordCount_ = 0;
  bool flushEachWrite_ = true;
  // Where the stream stands after the last read or write, so a run of records in order needs
  // no seek (a seek drops the library's buffer and costs a system call).
  Access lastAccess_ = Access::none;
  long streamRecord_ = -1;
};

// Deletes a file; 0 on success.
int DeleteFile(const std::string& name);

}  // namespace platform
