// A result in the Hall of Fame and the ten places of the table.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace halloffame {

struct HallOfFameEntry {
  std::string name;  // code page 437
  std::int16_t attempts = 0;
  std::int16_t level = 0;
  bool operator==(const HallOfFameEntry&) const = default;
};
using HallOfFame = std::array<HallOfFameEntry, 10>;

}  // namespace halloffame
