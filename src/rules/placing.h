// Placing and removing pegs in the current row.
#pragma once

#include <cstdint>

#include "board/game_state.h"

namespace rules {

void PlacePeg(std::int16_t selectedColour, board::Combination& guess, std::int16_t rowX);
void RemovePeg(board::Combination& guess, std::int16_t rowX);

}  // namespace rules
