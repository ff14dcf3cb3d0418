// The Hall of Fame: ten results and their file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace halloffame {

struct HallOfFameEntry {
  std::string name;  // code page 437
  std::int16_t attempts = 0;
  std::int16_t level = 0;
};
using HallOfFame = std::array<HallOfFameEntry, 10>;

extern HallOfFame hallOfFame;

void ClearHallOfFame();
void LoadHallOfFame();
void SaveHallOfFame();

}  // namespace halloffame
