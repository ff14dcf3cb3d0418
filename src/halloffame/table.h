// The Hall of Fame: ten results and their file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace halloffame {

struct HallOfFameEntry {
  std::string name;  // code page 437
  std::int16_t attempts = 0;
  std::int16_t level = 0;
  bool operator==(const HallOfFameEntry&) const = default;
};
using HallOfFame = std::array<HallOfFameEntry, 10>;

extern HallOfFame hallOfFame;

void ClearHallOfFame();
void LoadHallOfFame();
// Clears the screen and writes the table to the file (the regular end).
void SaveHallOfFame();
// Writes the table to the file at once, leaving the screen alone: a result is kept even if
// the run never reaches its end. A failure is silent; the end's save tries again.
void StoreHallOfFame();

// Inserts a result: before the first entry with as many attempts or more, the level not
// counting; a result worse than all ten is not inserted.
void InsertEntry(HallOfFame& table, const HallOfFameEntry& entry);
// Enters a result of this run into the table, and remembers it for the merge.
void AddResult(const HallOfFameEntry& entry);
// The table another game left in the file with this run's results inserted, in the order
// they were made: what a save writes when the file changed since this run last saw it.
HallOfFame MergeResults(HallOfFame table, const std::vector<HallOfFameEntry>& results);

}  // namespace halloffame
