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

  // Each returns an I/O result: 0 on success, an error number otherwise.
  int OpenExisting(const std::string& name, int recordSize);  // read and write
  int Create(const std::string& name, int recordSize);        // create or truncate
  // Creates a new file only: fails if the name exists (file or link); owner-only access.
  int CreateExclusive(const std::string& name, int recordSize);
  int Read(std::vector<std::uint8_t>& record);  // one whole record
  int Write(const std::vector<std::uint8_t>& record);
  int Seek(long recordNumber);
  int Flush();  // to the disk
  int Close();
  bool AtEnd() const;
  long CurrentRecord() const;
  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
  int recordSize_ = 0;
  long position_ = 0;
  long recordCount_ = 0;
};

// Deletes a file; 0 on success.
int DeleteFile(const std::string& name);

}  // namespace platform
