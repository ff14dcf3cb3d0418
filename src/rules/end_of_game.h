// The three ways a game ends, taken by EvaluateGuess after the deciding row's key pins.
#pragma once

#include <cstdint>
#include <string>

#include "shell/game_state.h"
#include "ui/frames.h"

namespace rules {

// `lines` are the evaluation's eight message lines, each still 37 spaces.
void EndLostGame(shell::GameState& state, ui::MessageLines& lines);
void EndWonTrainerGame(shell::GameState& state, ui::MessageLines& lines);
void EndWonGame(shell::GameState& state, ui::MessageLines& lines);

// Inserts a result into the in-memory Hall of Fame; entry 10's attempts are at least
// `attempts`.
void InsertHallOfFameEntry(const std::string& name, std::int16_t attempts, std::int16_t level);

}  // namespace rules
