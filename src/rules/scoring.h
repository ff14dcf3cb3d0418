// Checking and scoring a guess.
#pragma once

#include "board/game_state.h"

namespace rules {

void EvaluateGuess(board::GameState& state);

}  // namespace rules
