// "Fames.wdh" from arbitrary bytes: loading takes the whole records in file order and fills
// the rest with the defaults; saving writes exactly ten records that load back into the
// same table, slot for slot, and leaves no other file behind.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "halloffame/record.h"
#include "halloffame/table.h"

namespace {

namespace fs = std::filesystem;
using halloffame::Table;

bool SameEntry(const halloffame::HallOfFameEntry& a, const halloffame::HallOfFameEntry& b) {
  return a.name == b.name && a.attempts == b.attempts && a.level == b.level;
}

std::vector<std::uint8_t> FileBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The table the file's bytes should give, worked out from the record layout alone.
halloffame::HallOfFame ExpectedTable(const std::uint8_t* data, std::size_t size) {
  halloffame::HallOfFame table;
  const std::size_t records = std::min<std::size_t>(size / halloffame::kRecordSize, 10);
  for (std::size_t slot = 0; slot < 10; ++slot) {
    const std::uint8_t* record = data + slot * halloffame::kRecordSize;
    if (slot < records && record[0] != 0) {
      table[slot] = {std::string(reinterpret_cast<const char*>(record + 1), record[0]), record[256],
                     record[257]};
    } else {
      table[slot] = {halloffame::DefaultName(static_cast<int>(slot) + 1), 10, 1};
    }
  }
  return table;
}

bool AnyFileTone(const platform::HeadlessDevice& device) {
  return std::any_of(device.Tones().begin(), device.Tones().end(),
                     [](const platform::ToneRecord& tone) { return tone.hertz == 1000; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::ScratchDirectory();
  fuzzsupport::EmptyScratchDirectory();
  platform::HeadlessDevice& device = fuzzsupport::FreshDevice();
  {
    std::ofstream out(halloffame::kFileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  halloffame::ClearHallOfFame();
  halloffame::LoadHallOfFame();
  const halloffame::HallOfFame expected = ExpectedTable(data, size);
  for (std::size_t slot = 0; slot < 10; ++slot)
    FUZZ_CHECK(SameEntry(Table()[slot], expected[slot]));
  FUZZ_CHECK(FileBytes(halloffame::kFileName) == std::vector<std::uint8_t>(data, data + size));

  halloffame::SaveHallOfFame();
  FUZZ_CHECK(!AnyFileTone(device));  // a file that exists opens, and the save succeeds
  const std::vector<std::uint8_t> saved = FileBytes(halloffame::kFileName);
  FUZZ_CHECK(saved.size() == 10u * halloffame::kRecordSize);
  for (std::size_t slot = 0; slot < 10; ++slot) {
    const halloffame::Record record = halloffame::EncodeRecord(expected[slot]);
    FUZZ_CHECK(std::equal(record.begin(), record.end(),
                          saved.begin() + static_cast<std::ptrdiff_t>(slot * record.size())));
  }
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(".")) {
    FUZZ_CHECK(entry.path().filename() == halloffame::kFileName);
    ++files;
  }
  FUZZ_CHECK(files == 1);

  halloffame::ClearHallOfFame();
  halloffame::LoadHallOfFame();
  for (std::size_t slot = 0; slot < 10; ++slot)
    FUZZ_CHECK(SameEntry(Table()[slot], expected[slot]));
  return 0;
}
