// The table in memory and the 258-byte record, without any file.
#include "halloffame/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "halloffame/record.h"

namespace {

using halloffame::DecodeRecord;
using halloffame::EncodeRecord;
using halloffame::HallOfFameEntry;

TEST(HallOfFameRecord, EncodesLengthNameZeroesAttemptsAndLevel) {
  const halloffame::Record record = EncodeRecord({"Ute \x94", 7, 2});
  EXPECT_EQ(record[0], 5);
  EXPECT_EQ(std::string(record.begin() + 1, record.begin() + 6), "Ute \x94");
  EXPECT_TRUE(std::all_of(record.begin() + 6, record.begin() + 256, [](auto b) { return b == 0; }));
  EXPECT_EQ(record[256], 7);
  EXPECT_EQ(record[257], 2);
}

TEST(HallOfFameRecord, DecodingReadsOnlyTheCountedNameBytes) {
  halloffame::Record record;
  record.fill('z');
  record[0] = 3;
  record[256] = 0;
  record[257] = 7;
  const HallOfFameEntry entry = DecodeRecord(record.data());
  EXPECT_EQ(entry.name, "zzz");
  EXPECT_EQ(entry.attempts, 0);
  EXPECT_EQ(entry.level, 7);

  record[0] = 255;
  record[256] = 255;
  EXPECT_EQ(DecodeRecord(record.data()).name, std::string(255, 'z'));
  EXPECT_EQ(DecodeRecord(record.data()).attempts, 255);
}

TEST(HallOfFameRecord, ANameLongerThanTheFieldIsCutAtItsEnd) {
  const halloffame::Record record = EncodeRecord({std::string(300, 'q'), 3, 1});
  EXPECT_EQ(record[0], 255);
  EXPECT_EQ(DecodeRecord(record.data()).name, std::string(255, 'q'));
  EXPECT_EQ(record[256], 3);  // the name did not run into the attempts
}

TEST(HallOfFameTable, ClearEmptiesEverySlotToZeros) {
  halloffame::Table().fill({"x", 4, 2});
  halloffame::ClearHallOfFame();
  for (const HallOfFameEntry& entry : halloffame::Table()) {
    EXPECT_EQ(entry.name, "");
    EXPECT_EQ(entry.attempts, 0);
    EXPECT_EQ(entry.level, 0);
  }
}

TEST(HallOfFameTable, DefaultNamesFitTheNameColumnAndCreditTheMaker) {
  EXPECT_EQ(halloffame::DefaultName(1), "    Kolorix 1.1   ");
  std::string credit;
  for (int slot = 2; slot <= 4; ++slot) {
    const std::string name = halloffame::DefaultName(slot);
    EXPECT_FALSE(name.empty()) << slot;
    EXPECT_LE(name.size(), 21u) << slot;
    credit += name;
  }
  EXPECT_NE(credit.find("Wendrath"), std::string::npos);
  for (int slot = 5; slot <= 10; ++slot) EXPECT_EQ(halloffame::DefaultName(slot), "") << slot;
}

TEST(HallOfFameTable, DefaultsFillOnlyEmptyNamesWhateverTheirNumbers) {
  halloffame::HallOfFame table;
  table[0] = {"Eva", 0, 7};
  table[1] = {"", 4, 2};
  table[6] = {"Max", 3, 2};
  halloffame::ApplyDefaults(table);
  EXPECT_EQ(table[0].name, "Eva");
  EXPECT_EQ(table[0].attempts, 0);
  EXPECT_EQ(table[0].level, 7);
  EXPECT_EQ(table[1].name, halloffame::DefaultName(2));
  EXPECT_EQ(table[1].attempts, 10);
  EXPECT_EQ(table[1].level, 1);
  EXPECT_EQ(table[6].name, "Max");
  for (int slot : {3, 4, 5, 6, 8, 9, 10}) {
    EXPECT_EQ(table[slot - 1].name, halloffame::DefaultName(slot)) << slot;
    EXPECT_EQ(table[slot - 1].attempts, 10) << slot;
    EXPECT_EQ(table[slot - 1].level, 1) << slot;
  }
}

}  // namespace
