// "Fames.wdh": loading fixtures, the round trip and saves that must not lose the old file.
#include <gtest/gtest.h>
#include <stdlib.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "halloffame/record.h"
#include "halloffame/table.h"
#include "platform/files/file_system.h"
#include "platform/graphics/graphics.h"
#include "support/failing_files.h"
#include "support/headless_fixture.h"
#include "support/scratch_directory.h"
#ifndef _WIN32
#include "support/users.h"
#endif

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using halloffame::Table;

constexpr const char* kFile = "Fames.wdh";

// One record laid out by hand; `filler` fills the name field after the name.
Bytes RecordBytes(const std::string& name, std::uint8_t attempts, std::uint8_t level,
                  std::uint8_t filler = 0xAA) {
  Bytes bytes(258, filler);
  bytes[0] = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), bytes.begin() + 1);
  bytes[256] = attempts;
  bytes[257] = level;
  return bytes;
}

Bytes Concat(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

void WriteBytes(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadBytes(const std::string& name) {
  const std::string text = testsupport::FileText(name);
  return Bytes(text.begin(), text.end());
}

struct Entry {
  std::string name;
  int attempts;
  int level;
};

std::vector<Entry> DefaultTable() {
  std::vector<Entry> table;
  for (int slot = 1; slot <= 10; ++slot) table.push_back({halloffame::DefaultName(slot), 10, 1});
  return table;
}

void ExpectTable(const std::vector<Entry>& expected) {
  for (std::size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE("slot " + std::to_string(i + 1));
    EXPECT_EQ(Table()[i].name, expected[i].name);
    EXPECT_EQ(Table()[i].attempts, expected[i].attempts);
    EXPECT_EQ(Table()[i].level, expected[i].level);
  }
}

// Each test runs in a fresh directory of its own, which becomes the current directory.
class FamesFileTest : public testsupport::HeadlessFixture {
 protected:
  void SetUp() override {
    HeadlessFixture::SetUp();
    halloffame::ClearHallOfFame();
  }

  void TearDown() override {
    testsupport::ClearRecordFileFaults();
    HeadlessFixture::TearDown();
  }

  // Lengths of the 1000 Hz tones sounded so far.
  std::vector<std::uint64_t> FileTones() {
    std::vector<std::uint64_t> lengths;
    for (const platform::ToneRecord& tone : Device().Tones()) {
      if (tone.hertz == 1000) lengths.push_back(tone.lengthMs);
    }
    return lengths;
  }

  static std::vector<std::string> DirectoryNames() { return testsupport::NamesStartingWith(""); }

  testsupport::ScratchDirectory scratch_;
};

// ---- Loading ----

struct LoadCase {
  const char* title;
  std::function<std::optional<Bytes>()> file;  // nothing: no file at all
  std::function<std::vector<Entry>()> expected;
  std::vector<std::uint64_t> tones;
};

std::vector<Bytes> NumberedRecords(int count) {
  std::vector<Bytes> records;
  for (int i = 1; i <= count; ++i) {
    records.push_back(RecordBytes("Spieler " + std::to_string(i), static_cast<std::uint8_t>(i), 2));
  }
  return records;
}

std::vector<Entry> NumberedEntries(int count) {
  std::vector<Entry> table = DefaultTable();
  for (int i = 1; i <= count && i <= 10; ++i) table[i - 1] = {"Spieler " + std::to_string(i), i, 2};
  return table;
}

Bytes RandomBytes() {
  std::mt19937 generator(20261220);
  Bytes bytes(3 * 258 + 137);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(generator());
  return bytes;
}

const LoadCase kLoadCases[] = {
    {"NoFile", [] { return std::nullopt; }, DefaultTable, {10}},
    {"EmptyFile", [] { return Bytes{}; }, DefaultTable, {}},
    {"ThreeRecords",
     [] { return Concat(NumberedRecords(3)); },
     [] { return NumberedEntries(3); },
     {}},
    {"EmptyNameInSlotTwoGetsItsDefault",
     [] {
       return Concat({RecordBytes("Anna", 3, 1), RecordBytes("", 4, 2), RecordBytes("Bert", 6, 2)});
     },
     [] {
       std::vector<Entry> table = DefaultTable();
       table[0] = {"Anna", 3, 1};
       table[2] = {"Bert", 6, 2};
       return table;
     },
     {}},
    {"OddLevelAndAttemptsLoadedUnchanged",
     [] { return Concat({RecordBytes("Sieben", 0, 7)}); },
     [] {
       std::vector<Entry> table = DefaultTable();
       table[0] = {"Sieben", 0, 7};
       return table;
     },
     {}},
    {"LongNameLoadedWhole",
     [] { return Concat({RecordBytes(std::string(30, 'x'), 5, 1)}); },
     [] {
       std::vector<Entry> table = DefaultTable();
       table[0] = {std::string(30, 'x'), 5, 1};
       return table;
     },
     {}},
    {"LongestNameAndHighBytes",
     [] { return Concat({RecordBytes(std::string(255, '\xE1'), 255, 255)}); },
     [] {
       std::vector<Entry> table = DefaultTable();
       table[0] = {std::string(255, '\xE1'), 255, 255};
       return table;
     },
     {}},
    {"TwelveRecordsFillTenSlots",
     [] { return Concat(NumberedRecords(12)); },
     [] { return NumberedEntries(10); },
     {}},
    {"TenRecordsAndAPartialTail",
     [] {
       Bytes bytes = Concat(NumberedRecords(10));
       bytes.insert(bytes.end(), 100, 0x07);
       return bytes;
     },
     [] { return NumberedEntries(10); },
     {}},
    {"PartialTailIsNoSlot",
     [] {
       Bytes bytes = Concat(NumberedRecords(3));
       Bytes tail = RecordBytes("Halb", 2, 1);
       bytes.insert(bytes.end(), tail.begin(), tail.begin() + 100);
       return bytes;
     },
     [] { return NumberedEntries(3); },
     {}},
    {"RandomBytes",
     [] { return RandomBytes(); },
     [] {
       const Bytes bytes = RandomBytes();
       std::vector<Entry> table = DefaultTable();
       for (std::size_t k = 0; k < 3; ++k) {
         const std::uint8_t* record = bytes.data() + k * 258;
         std::string name(reinterpret_cast<const char*>(record + 1), record[0]);
         if (!name.empty()) table[k] = {name, record[256], record[257]};
       }
       return table;
     },
     {}},
};

void PrintTo(const LoadCase& c, std::ostream* os) {
  *os << c.title;
}

class LoadTest : public FamesFileTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, FillsSlotsInFileOrderThenDefaults) {
  const std::optional<Bytes> file = GetParam().file();
  if (file) WriteBytes(kFile, *file);
  halloffame::LoadHallOfFame();
  ExpectTable(GetParam().expected());
  EXPECT_EQ(FileTones(), GetParam().tones);
  // Loading never changes the file.
  if (file) {
    EXPECT_EQ(ReadBytes(kFile), *file);
  } else {
    EXPECT_FALSE(fs::exists(kFile));
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LoadTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_F(FamesFileTest, LoadFollowsClearSoStaleSlotsDoNotSurvive) {
  Table()[5] = {"Alt", 2, 2};
  halloffame::ClearHallOfFame();
  WriteBytes(kFile, Concat(NumberedRecords(2)));
  halloffame::LoadHallOfFame();
  ExpectTable(NumberedEntries(2));
}

// "Fames.wdh" found in another letter case, as a file copied from a DOS disk often is.
TEST_F(FamesFileTest, CapitalsAreLoadedSilentlyAndSavedUnderTheirOwnName) {
  WriteBytes("FAMES.WDH", RecordBytes("Dos", 3, 2));
  halloffame::LoadHallOfFame();
  EXPECT_EQ(Table()[0].name, "Dos");
  EXPECT_EQ(Table()[0].attempts, 3);
  EXPECT_TRUE(FileTones().empty());

  halloffame::SaveHallOfFame();
  EXPECT_EQ(fs::file_size("FAMES.WDH"), 2580u) << "the table keeps the name it came with";
  EXPECT_EQ(testsupport::NamesStartingWith(""), std::vector<std::string>{"FAMES.WDH"});
  halloffame::ClearHallOfFame();
  halloffame::LoadHallOfFame();
  EXPECT_EQ(Table()[0].name, "Dos");
}

// Windows names ignore letter case: there these names are all one file.
#ifndef _WIN32
TEST_F(FamesFileTest, TheExactNameWinsOverAnotherLetterCaseAndADirectoryDoesNotCount) {
  WriteBytes("FAMES.WDH", RecordBytes("Dos", 3, 2));
  WriteBytes(kFile, RecordBytes("Exact", 3, 2));
  halloffame::LoadHallOfFame();
  EXPECT_EQ(Table()[0].name, "Exact");

  fs::remove(kFile);
  fs::remove("FAMES.WDH");
  fs::create_directory("FAMES.WDH");
  WriteBytes("fames.WDH", RecordBytes("Lower", 3, 2));
  halloffame::ClearHallOfFame();
  halloffame::LoadHallOfFame();
  EXPECT_EQ(Table()[0].name, "Lower");

  fs::remove("fames.WDH");
  halloffame::ClearHallOfFame();
  halloffame::LoadHallOfFame();
  EXPECT_EQ(Table()[0].name, halloffame::DefaultName(1));
  EXPECT_EQ(FileTones().size(), 1u) << "no file at all: the usual tone";
}
#endif

// ---- Saving ----

TEST_F(FamesFileTest, RoundTripKeepsEveryRecordAndZeroesTheBytesAfterNames) {
  std::vector<Bytes> records = NumberedRecords(7);
  records.push_back(RecordBytes(std::string(30, 'L'), 0, 7, 0x55));
  records.push_back(RecordBytes(std::string(255, 'M'), 9, 2, 0x55));
  records.push_back(RecordBytes("\x99\x94\x8E\x84\x9A\x81\xE1", 10, 1, 0xFF));
  WriteBytes(kFile, Concat(records));

  halloffame::LoadHallOfFame();
  halloffame::SaveHallOfFame();

  const Bytes saved = ReadBytes(kFile);
  ASSERT_EQ(saved.size(), 2580u);
  for (std::size_t k = 0; k < 10; ++k) {
    SCOPED_TRACE("record " + std::to_string(k + 1));
    const std::uint8_t* out = saved.data() + k * 258;
    const Bytes& in = records[k];
    const std::size_t length = in[0];
    EXPECT_EQ(out[0], in[0]);
    EXPECT_TRUE(std::equal(in.begin() + 1, in.begin() + 1 + static_cast<long>(length), out + 1));
    EXPECT_TRUE(std::all_of(out + 1 + length, out + 256, [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(out[256], in[256]);
    EXPECT_EQ(out[257], in[257]);
  }
  EXPECT_TRUE(FileTones().empty());
  EXPECT_EQ(DirectoryNames(), std::vector<std::string>{kFile});
}

TEST_F(FamesFileTest, SavingTheDefaultsWritesTenRecordsWithEmptyNamesFromSlotFive) {
  halloffame::LoadHallOfFame();  // no file: defaults
  halloffame::SaveHallOfFame();
  const Bytes saved = ReadBytes(kFile);
  ASSERT_EQ(saved.size(), 2580u);
  EXPECT_EQ(std::vector<std::uint64_t>{10}, FileTones());  // only the load's tone
  for (int slot = 1; slot <= 10; ++slot) {
    const Bytes expected = RecordBytes(halloffame::DefaultName(slot), 10, 1, 0);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), saved.begin() + (slot - 1) * 258))
        << "slot " << slot;
  }
}

TEST_F(FamesFileTest, SavingClearsTheWholeScreenFirst) {
  platform::SetDrawingArea(100, 100, 200, 200, true);
  platform::SetBackgroundColour(0);
  platform::SetDrawingColour(14);
  platform::DrawLine(-100, -100, 539, 379);  // clipped to the viewport
  platform::SetDrawingArea(0, 0, 639, 479, false);
  platform::SetPixel(0, 0, 9);
  platform::SetPixel(639, 479, 9);
  platform::SetDrawingArea(100, 100, 200, 200, true);
  halloffame::SaveHallOfFame();
  EXPECT_TRUE(std::all_of(platform::Screen().begin(), platform::Screen().end(),
                          [](std::uint8_t c) { return c == 0; }));
  testsupport::ExpectDrawingArea(0, 0, 639, 479, false);
}

// A save's temporary file is named after the table, its process and a number.
constexpr const char* kAbandonedTemporary = "Fames.wdh.999999-1.tmp";

TEST_F(FamesFileTest, TemporaryFileOfAKilledRunIsRemovedAndTheNextSaveWorks) {
  WriteBytes(kFile, Concat(NumberedRecords(10)));
  WriteBytes(kAbandonedTemporary, Bytes(1000, 0x33));  // the run died before its rename
  halloffame::LoadHallOfFame();
  EXPECT_EQ(DirectoryNames(), std::vector<std::string>{kFile});
  Table()[0].name = "Neu";
  halloffame::SaveHallOfFame();
  EXPECT_TRUE(FileTones().empty());
  EXPECT_EQ(DirectoryNames(), std::vector<std::string>{kFile});
  halloffame::ClearHallOfFame();
  halloffame::LoadHallOfFame();
  EXPECT_EQ(Table()[0].name, "Neu");
  EXPECT_EQ(Table()[9].name, "Spieler 10");
}

// The rows below need links, owners and other users, which a Windows user account does not
// have in this form; the Windows build runs the rest.
#ifndef _WIN32
// Only our own files that no running game holds are removed; anything else with a
// temporary name stays as it is, and saves still work beside it.
TEST_F(FamesFileTest, WhatTheGameDidNotLeaveBehindIsNeverTouched) {
  WriteBytes(kFile, Concat(NumberedRecords(10)));
  WriteBytes("victim", Bytes{1, 2, 3});
  fs::create_symlink("victim", "Fames.wdh.tmp");           // the name older saves used
  fs::create_symlink("victim", "Fames.wdh.999998-1.tmp");  // a link is not a file of ours
  fs::create_directories("Fames.wdh.999997-1.tmp/inside");
  fs::create_directories("Fames.wdh.tmp.d");
  WriteBytes("Fames.wdh.999996-1.tmp", Bytes{4});
  platform::FileHold liveSave;  // a running game's save in progress
  ASSERT_TRUE(liveSave.Take("Fames.wdh.999996-1.tmp"));
  WriteBytes("Fames.wdh.999995-1.tmp", Bytes{5});
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::lchown("Fames.wdh.999995-1.tmp", 65534, 65534), 0);  // another user's
  }
  const std::vector<std::string> before = DirectoryNames();

  halloffame::LoadHallOfFame();
  Table()[0].name = "Neu";
  halloffame::SaveHallOfFame();
  halloffame::StoreHallOfFame();

  EXPECT_TRUE(FileTones().empty());
  std::vector<std::string> expected = before;
  if (!root) std::erase(expected, std::string("Fames.wdh.999995-1.tmp"));  // ours after all
  EXPECT_EQ(DirectoryNames(), expected);
  EXPECT_EQ(ReadBytes("victim"), (Bytes{1, 2, 3}));
  EXPECT_EQ(ReadBytes("Fames.wdh.999996-1.tmp"), (Bytes{4}));
  EXPECT_EQ(ReadBytes(kFile)[1], 'N');
}

#endif

// Runs `body` in a child process as the unprivileged user when we are root, so that the
// permission bits really apply; otherwise runs it here. True when the body returned true.
bool RunUnprivileged(const std::function<bool()>& body) {
#ifdef _WIN32
  return body();
#else
  if (::geteuid() != 0) return body();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!testsupport::BecomeUser(testsupport::kNobody)) ::_exit(2);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

struct FailedSaveCase {
  const char* title;
  std::function<void()> arrange;  // runs in the test directory, after the old file exists
  bool unprivileged;
};

void WriteProtect() {
  fs::permissions(kFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

const FailedSaveCase kFailedSaves[] = {
    {"WriteProtectedFile", WriteProtect, false},
#ifndef _WIN32
    {"WriteProtectedFileUnprivileged", WriteProtect, true},
#endif
    // Protected after the first look, while the new contents are being written.
    {"WriteProtectedDuringTheSave", [] { testsupport::BeforeTheNextExclusiveCreate(WriteProtect); },
     false},
#ifndef _WIN32
    {"LinkThatLeadsNowhere",
     [] {
       fs::rename(kFile, "real");
       fs::create_symlink("missing", kFile);
     },
     false},
#endif
    {"DirectoryInItsPlace",
     [] {
       fs::rename(kFile, "real");
       fs::create_directory(kFile);
     },
     false},
    {"DiskFullAtTheFirstWrite", [] { testsupport::FailWritesAfter(0); }, false},
    {"CloseFails", [] { testsupport::FailCloses(true); }, false},
    {"CreateFails", [] { testsupport::FailOpens(true); }, false},
};

void PrintTo(const FailedSaveCase& c, std::ostream* os) {
  *os << c.title;
}

class FailedSaveTest : public FamesFileTest,
                       public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSaveTest, KeepsTheOldFileLeavesNoTemporaryFileAndSoundsTheLongTone) {
  const Bytes old = Concat(NumberedRecords(10));
  WriteBytes(kFile, old);
  halloffame::LoadHallOfFame();
  Table()[0].name = "Verloren";
  const std::vector<std::string> namesBefore = [&] {
    GetParam().arrange();
    return DirectoryNames();
  }();
  const std::size_t tonesBefore = FileTones().size();
  const fs::file_type typeBefore = fs::symlink_status(kFile).type();

  const auto save = [&] {
    halloffame::SaveHallOfFame();
    const std::vector<std::uint64_t> tones = FileTones();
    return tones.size() == tonesBefore + 1 && tones.back() == 100;
  };
  const bool toneSounded = GetParam().unprivileged ? RunUnprivileged(save) : save();
  testsupport::ClearRecordFileFaults();

  EXPECT_TRUE(toneSounded) << "the 100 ms tone, once";
  EXPECT_EQ(DirectoryNames(), namesBefore);  // no temporary file, nothing replaced
  const fs::path oldFile = fs::is_symlink(kFile) || fs::is_directory(kFile) ? "real" : kFile;
  EXPECT_EQ(ReadBytes(oldFile.string()), old);
  EXPECT_EQ(fs::symlink_status(kFile).type(), typeBefore);
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedSaveTest, ::testing::ValuesIn(kFailedSaves),
                         [](const auto& info) { return std::string(info.param.title); });

// Another running game saved meanwhile: reading the file again gives its table with this
// run's result not saved yet entered, and the next save writes exactly that.
TEST_F(FamesFileTest, RefreshEntersThisRunsResultIntoAnotherGamesTable) {
  WriteBytes(kFile, RecordBytes("Alt", 5, 1));
  halloffame::LoadHallOfFame();
  halloffame::AddResult(Table(), {"Anna", 3, 1});
  WriteBytes(kFile, Concat({RecordBytes("Bert", 2, 1), RecordBytes("Alt", 5, 1)}));
  halloffame::RefreshHallOfFame();
  EXPECT_EQ(Table()[0].name, "Bert");
  EXPECT_EQ(Table()[1].name, "Anna");
  EXPECT_EQ(Table()[2].name, "Alt");
  const halloffame::HallOfFame shown = Table();
  halloffame::SaveHallOfFame();
  const Bytes saved = ReadBytes(kFile);
  EXPECT_EQ(halloffame::DecodeTable(saved.data(), saved.size()), shown);
}

#ifndef _WIN32
TEST_F(FamesFileTest, SavedFileKeepsThePermissionsOfTheFileItReplaces) {
  namespace fs = std::filesystem;
  halloffame::SaveHallOfFame();
  const fs::perms ordinary = fs::perms::owner_read | fs::perms::owner_write |
                             fs::perms::group_read | fs::perms::others_read;
  EXPECT_EQ(fs::status(kFile).permissions() & fs::perms::mask, ordinary) << "a new file";
  const fs::perms chosen = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::group_write;
  fs::permissions(kFile, chosen);
  halloffame::SaveHallOfFame();
  EXPECT_EQ(fs::status(kFile).permissions() & fs::perms::mask, chosen);
}
#endif

}  // namespace
