// Reads the main screen back and compares it with what the game state says: the pegs and
// key pins of every row, the current-row marker, the attempt number, the hidden column and
// the selected colour. The message panel is left out; it holds free text.
#pragma once

#include <string>
#include <vector>

#include "shell/game_state.h"

namespace soak {

// One line per disagreement; empty when the screen matches the state.
std::vector<std::string> CheckBoard(const shell::GameState& state);

}  // namespace soak
