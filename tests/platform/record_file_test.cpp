#include "platform/files/record_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/failing_files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class RecordFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kolorix-records-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    testsupport::ClearRecordFileFaults();
    fs::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::uintmax_t SizeOf(const std::string& name) const { return fs::file_size(dir_ / name); }
  void WriteBytes(const std::string& name, std::size_t count) const {
    std::ofstream out(dir_ / name, std::ios::binary);
    for (std::size_t i = 0; i < count; ++i) out.put(static_cast<char>(i));
  }

  static std::vector<std::uint8_t> Record(std::uint8_t fill, int size = 4) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(size), fill);
  }

  fs::path dir_;
};

TEST_F(RecordFiles, WrittenRecordsReadBackWithEndTestAndRecordNumbers) {
  {
    RecordFile file;
    ASSERT_EQ(file.Create(Path("t.dat"), 4), 0);
    for (std::uint8_t i = 1; i <= 3; ++i) {
      ASSERT_EQ(file.Write(Record(i)), 0);
      EXPECT_EQ(file.CurrentRecord(), i);
    }
    ASSERT_EQ(file.Close(), 0);
  }
  EXPECT_EQ(SizeOf("t.dat"), 12u);

  RecordFile file;
  ASSERT_EQ(file.OpenExisting(Path("t.dat"), 4), 0);
  std::vector<std::uint8_t> record;
  for (std::uint8_t i = 1; i <= 3; ++i) {
    EXPECT_FALSE(file.AtEnd());
    ASSERT_EQ(file.Read(record), 0);
    EXPECT_EQ(record, Record(i));
    EXPECT_EQ(file.CurrentRecord(), i);
  }
  EXPECT_TRUE(file.AtEnd());
  EXPECT_NE(file.Read(record), 0);
  EXPECT_EQ(file.CurrentRecord(), 3);
  EXPECT_EQ(file.Close(), 0);
}

TEST_F(RecordFiles, APartialTrailingRecordIsNeverRead) {
  WriteBytes("p.dat", 10);  // two whole records of 4 bytes and two stray bytes
  RecordFile file;
  ASSERT_EQ(file.OpenExisting(Path("p.dat"), 4), 0);
  std::vector<std::uint8_t> record;
  ASSERT_EQ(file.Read(record), 0);
  ASSERT_EQ(file.Read(record), 0);
  EXPECT_EQ(record, (std::vector<std::uint8_t>{4, 5, 6, 7}));
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.Read(record), EIO);
  EXPECT_EQ(file.CurrentRecord(), 2);
}

TEST_F(RecordFiles, EmptyAndMissingFiles) {
  WriteBytes("empty.dat", 0);
  RecordFile file;
  ASSERT_EQ(file.OpenExisting(Path("empty.dat"), 258), 0);
  EXPECT_TRUE(file.AtEnd());
  ASSERT_EQ(file.Close(), 0);

  EXPECT_EQ(file.OpenExisting(Path("missing.dat"), 258), ENOENT);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(file.AtEnd());
  std::vector<std::uint8_t> record;
  EXPECT_EQ(file.Read(record), EBADF);
  EXPECT_EQ(file.Write(Record(1, 258)), EBADF);
  EXPECT_EQ(file.Close(), EBADF);
  EXPECT_FALSE(fs::exists(dir_ / "missing.dat"));
}

TEST_F(RecordFiles, CreateReplacesAnEarlierFile) {
  WriteBytes("r.dat", 100);
  RecordFile file;
  ASSERT_EQ(file.Create(Path("r.dat"), 4), 0);
  EXPECT_TRUE(file.AtEnd());
  ASSERT_EQ(file.Write(Record(9)), 0);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(SizeOf("r.dat"), 4u);
}

TEST_F(RecordFiles, OpenExistingAllowsReadingAndRewritingInPlace) {
  WriteBytes("rw.dat", 12);
  RecordFile file;
  ASSERT_EQ(file.OpenExisting(Path("rw.dat"), 4), 0);
  ASSERT_EQ(file.Seek(1), 0);
  ASSERT_EQ(file.Write(Record(0xAA)), 0);
  ASSERT_EQ(file.Seek(0), 0);
  std::vector<std::uint8_t> record;
  ASSERT_EQ(file.Read(record), 0);
  ASSERT_EQ(file.Read(record), 0);
  EXPECT_EQ(record, Record(0xAA));
  EXPECT_EQ(file.Seek(4), EINVAL);
  EXPECT_EQ(file.Seek(-1), EINVAL);
  ASSERT_EQ(file.Flush(), 0);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(SizeOf("rw.dat"), 12u);
}

// Reads and writes in turn, with and without seeks between them, each at its own record.
TEST_F(RecordFiles, ReadsAndWritesInTurnEachMeetTheirRecord) {
  RecordFile file;
  ASSERT_EQ(file.Create(Path("m.dat"), 4), 0);
  for (std::uint8_t i = 1; i <= 4; ++i) ASSERT_EQ(file.Write(Record(i)), 0);
  ASSERT_EQ(file.Seek(0), 0);
  std::vector<std::uint8_t> record;
  ASSERT_EQ(file.Read(record), 0);
  EXPECT_EQ(record, Record(1));
  ASSERT_EQ(file.Write(Record(0x22)), 0);  // straight after a read: record 2
  ASSERT_EQ(file.Read(record), 0);         // straight after a write: record 3
  EXPECT_EQ(record, Record(3));
  ASSERT_EQ(file.Seek(3), 0);
  ASSERT_EQ(file.Write(Record(0x44)), 0);
  ASSERT_EQ(file.Write(Record(0x55)), 0);  // appends a fifth
  ASSERT_EQ(file.Seek(1), 0);
  ASSERT_EQ(file.Read(record), 0);
  EXPECT_EQ(record, Record(0x22));
  ASSERT_EQ(file.Seek(4), 0);  // reading on, but elsewhere
  ASSERT_EQ(file.Read(record), 0);
  EXPECT_EQ(record, Record(0x55));
  ASSERT_EQ(file.Close(), 0);

  // Deferred writes reach the file by the close.
  ASSERT_EQ(file.OpenExisting(Path("m.dat"), 4), 0);
  file.DeferFlushes();
  ASSERT_EQ(file.Seek(2), 0);
  ASSERT_EQ(file.Write(Record(0x33)), 0);
  ASSERT_EQ(file.Seek(0), 0);  // writing on, but elsewhere
  ASSERT_EQ(file.Write(Record(0x11)), 0);
  ASSERT_EQ(file.Close(), 0);
  ASSERT_EQ(file.OpenExisting(Path("m.dat"), 4), 0);
  const std::vector<std::uint8_t> expected[] = {Record(0x11), Record(0x22), Record(0x33),
                                                Record(0x44), Record(0x55)};
  for (const std::vector<std::uint8_t>& want : expected) {
    ASSERT_EQ(file.Read(record), 0);
    EXPECT_EQ(record, want);
  }
  EXPECT_TRUE(file.AtEnd());
}

TEST_F(RecordFiles, ARecordOfTheWrongSizeIsRefused) {
  RecordFile file;
  ASSERT_EQ(file.Create(Path("w.dat"), 4), 0);
  EXPECT_EQ(file.Write(Record(1, 3)), EINVAL);
  EXPECT_EQ(file.Write(Record(1, 5)), EINVAL);
  EXPECT_EQ(file.CurrentRecord(), 0);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(SizeOf("w.dat"), 0u);
  EXPECT_EQ(file.Create(Path("w.dat"), 0), EINVAL);
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(RecordFiles, OpeningTwiceIsRefusedAndKeepsTheFirstFile) {
  RecordFile file;
  ASSERT_EQ(file.Create(Path("a.dat"), 4), 0);
  EXPECT_EQ(file.Create(Path("b.dat"), 4), EBUSY);
  EXPECT_FALSE(fs::exists(dir_ / "b.dat"));
  ASSERT_EQ(file.Write(Record(1)), 0);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(SizeOf("a.dat"), 4u);
}

TEST_F(RecordFiles, ExclusiveCreateRefusesExistingNamesAndLinks) {
  RecordFile file;
  ASSERT_EQ(file.CreateExclusive(Path("WIN00001.TMP"), 8), 0);
  ASSERT_EQ(file.Close(), 0);
  struct stat info {};
  ASSERT_EQ(::stat(Path("WIN00001.TMP").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  EXPECT_EQ(file.CreateExclusive(Path("WIN00001.TMP"), 8), EEXIST);

  // A planted link, dangling or not, must not lead the write anywhere.
  fs::create_symlink(dir_ / "victim", dir_ / "WIN00002.TMP");
  EXPECT_NE(file.CreateExclusive(Path("WIN00002.TMP"), 8), 0);
  EXPECT_FALSE(fs::exists(dir_ / "victim"));
  WriteBytes("victim", 3);
  EXPECT_NE(file.CreateExclusive(Path("WIN00002.TMP"), 8), 0);
  EXPECT_EQ(SizeOf("victim"), 3u);
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(RecordFiles, WriteProtectedFileCannotBeOpenedForReadAndWrite) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
  WriteBytes("ro.dat", 8);
  fs::permissions(dir_ / "ro.dat", fs::perms::owner_read);
  RecordFile file;
  EXPECT_EQ(file.OpenExisting(Path("ro.dat"), 4), EACCES);
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(RecordFiles, InjectedFaultsLookLikeAFullDiskOrAFailedClose) {
  testsupport::FailWritesAfter(2);
  RecordFile file;
  ASSERT_EQ(file.Create(Path("f.dat"), 4), 0);
  EXPECT_EQ(file.Write(Record(1)), 0);
  EXPECT_EQ(file.Write(Record(2)), 0);
  EXPECT_EQ(file.Write(Record(3)), ENOSPC);
  EXPECT_EQ(file.Write(Record(4)), ENOSPC);
  EXPECT_EQ(file.CurrentRecord(), 2);
  testsupport::FailCloses(true);
  EXPECT_EQ(file.Close(), EIO);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(SizeOf("f.dat"), 8u);

  testsupport::ClearRecordFileFaults();
  testsupport::FailOpens(true);
  EXPECT_EQ(file.OpenExisting(Path("f.dat"), 4), EACCES);
  EXPECT_EQ(file.Create(Path("g.dat"), 4), EACCES);
  EXPECT_FALSE(fs::exists(dir_ / "g.dat"));
}

TEST_F(RecordFiles, DeleteRemovesTheFileOnce) {
  WriteBytes("d.dat", 4);
  EXPECT_EQ(DeleteFile(Path("d.dat")), 0);
  EXPECT_FALSE(fs::exists(dir_ / "d.dat"));
  EXPECT_EQ(DeleteFile(Path("d.dat")), ENOENT);
}

}  // namespace
}  // namespace platform
