// Placing and removing pegs in the current row.
#pragma once

#include <cstdint>

#include "shell/game_state.h"

namespace rules {

void PlacePeg(std::int16_t selectedColour, shell::Combination& guess, std::int16_t rowX);
void RemovePeg(shell::Combination& guess, std::int16_t rowX);

}  // namespace rules
