#include "halloffame/record.h"

#include <algorithm>

#include "platform/graphics/cp437.h"

namespace halloffame {

Record EncodeRecord(const HallOfFameEntry& entry) {
  Record record{};
  const std::size_t length = std::min<std::size_t>(entry.name.size(), 255);
  record[0] = static_cast<std::uint8_t>(length);
  std::copy_n(entry.name.begin(), length, record.begin() + 1);
  record[256] = static_cast<std::uint8_t>(entry.attempts);
  record[257] = static_cast<std::uint8_t>(entry.level);
  return record;
}

HallOfFameEntry DecodeRecord(const std::uint8_t* bytes) {
  HallOfFameEntry entry;
  entry.name.assign(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
  entry.attempts = bytes[256];
  entry.level = bytes[257];
  return entry;
}

HallOfFame DecodeTable(const std::uint8_t* bytes, std::size_t size) {
  HallOfFame table;
  for (std::size_t slot = 0; slot < table.size() && (slot + 1) * kRecordSize <= size; ++slot) {
    table[slot] = DecodeRecord(bytes + slot * kRecordSize);
  }
  ApplyDefaults(table);
  return table;
}

std::vector<std::uint8_t> EncodeTable(const HallOfFame& table) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(table.size() * kRecordSize);
  for (const HallOfFameEntry& entry : table) {
    const Record record = EncodeRecord(entry);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

std::string DefaultName(int slot) {
  switch (slot) {
    case 1:
      return "    Kolorix 1.1   ";
    case 2:
      return "   Ein Spiel von";
    case 3:
      return "     Wendrath";
    case 4:
      return platform::ToCp437("   Viel Vergnügen!");
    default:
      return "";
  }
}

void ApplyDefaults(HallOfFame& table) {
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    HallOfFameEntry& entry = table[slot - 1];
    if (entry.name.empty()) {
      entry.attempts = 10;
      entry.level = 1;
      entry.name = DefaultName(slot);
    }
  }
}

}  // namespace halloffame
