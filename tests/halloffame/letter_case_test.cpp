// "Fames.wdh" found in another letter case, as a file copied from a DOS disk often is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "halloffame/record.h"
#include "halloffame/table.h"
#include "support/headless_fixture.h"
#include "support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using halloffame::hallOfFame;

void WriteTable(const std::string& fileName, const std::string& firstName) {
  std::ofstream out(fileName, std::ios::binary);
  halloffame::Record record = halloffame::EncodeRecord({firstName, 3, 2});
  out.write(reinterpret_cast<const char*>(record.data()), static_cast<long>(record.size()));
}

class LetterCaseTest : public testsupport::HeadlessFixture {
 protected:
  int FileTones() {
    int count = 0;
    for (const platform::ToneRecord& tone : Device().Tones()) count += tone.hertz == 1000;
    return count;
  }
  void Load() {
    halloffame::ClearHallOfFame();
    halloffame::LoadHallOfFame();
  }
  testsupport::ScratchDirectory scratch_;
};

TEST_F(LetterCaseTest, CapitalsAreLoadedSilentlyAndTheSaveWritesTheUsualName) {
  WriteTable("FAMES.WDH", "Dos");
  Load();
  EXPECT_EQ(hallOfFame[0].name, "Dos");
  EXPECT_EQ(hallOfFame[0].attempts, 3);
  EXPECT_EQ(FileTones(), 0);

  halloffame::SaveHallOfFame();
  EXPECT_EQ(fs::file_size("Fames.wdh"), 2580u);
  EXPECT_EQ(fs::file_size("FAMES.WDH"), 258u) << "the copy from the disk stays as it was";
  Load();
  EXPECT_EQ(hallOfFame[0].name, "Dos");
}

TEST_F(LetterCaseTest, TheExactNameWinsAndADirectoryDoesNotCount) {
  WriteTable("FAMES.WDH", "Dos");
  WriteTable("Fames.wdh", "Exact");
  Load();
  EXPECT_EQ(hallOfFame[0].name, "Exact");

  fs::remove("Fames.wdh");
  fs::remove("FAMES.WDH");
  fs::create_directory("FAMES.WDH");
  WriteTable("fames.WDH", "Lower");
  Load();
  EXPECT_EQ(hallOfFame[0].name, "Lower");

  fs::remove("fames.WDH");
  Load();
  EXPECT_EQ(hallOfFame[0].name, halloffame::DefaultName(1));
  EXPECT_EQ(FileTones(), 1) << "no file at all: the usual tone";
}

}  // namespace
