// Files of fixed-size records in the current directory, with DOS-style I/O results.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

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
  int Write(const std::vector<std::uint8_t>& record);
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
  bool SeekToPosition();

  std::FILE* file_ = nullptr;
  int recordSize_ = 0;
  long position_ = 0;
  long recordCount_ = 0;
};

// Deletes a file; 0 on success.
int DeleteFile(const std::string& name);

}  // namespace platform
