// Checking and scoring a guess.
#pragma once

#include "shell/game_state.h"

namespace rules {

void EvaluateGuess(shell::GameState& state);

}  // namespace rules
