// The messages and rules of the end of a game that need no screen.
#pragma once

#include <cstdint>
#include <string>

#include "ui/frames.h"

namespace rules {

// Fill the lines a way sets; the others keep what they held (37 spaces).
void SetLostGameLines(ui::MessageLines& lines);
void SetWonTrainerGameLines(ui::MessageLines& lines, std::int16_t level);
// `luck` (1 to 3) picks the text of a first-attempt win; later attempts ignore it.
void SetWonGameLines(ui::MessageLines& lines, std::int16_t attempt, int luck);
void SetHallOfFameLines(ui::MessageLines& lines);

std::string RatingWord(std::int16_t attempt);  // attempts 2 to 10
std::string NumberWord(std::int16_t attempt);  // attempts 2 to 10

// The characters a name may hold.
bool IsNameCharacter(std::uint8_t code);

}  // namespace rules
