#include "halloffame/results_since.h"

#include <algorithm>
#include <array>

#include "halloffame/record.h"

namespace halloffame {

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

std::vector<HallOfFameEntry> ResultsSince(const HallOfFame& earlier, const HallOfFame& now) {
  std::array<bool, std::tuple_size_v<HallOfFame>> matched{};
  std::vector<HallOfFameEntry> results;
  // A later result ranks above an earlier one with as many attempts, so from the bottom up
  // the results come in the order they were made.
  for (auto entry = now.rbegin(); entry != now.rend(); ++entry) {
    bool found = false;
    for (std::size_t slot = 0; slot < earlier.size() && !found; ++slot) {
      if (!matched[slot] && earlier[slot] == *entry) found = matched[slot] = true;
    }
    if (!found) results.push_back(*entry);
  }
  return results;
}

}  // namespace halloffame
