// The three ways a game ends, taken by EvaluateGuess after the deciding row's key pins.
#pragma once

#include <cstdint>
#include <string>

#include "board/game_state.h"
#include "halloffame/entry.h"
#include "ui/frames.h"

namespace rules {

// `lines` are the evaluation's eight message lines, each still 37 spaces.
void EndLostGame(board::GameState& state, ui::MessageLines& lines);
void EndWonTrainerGame(board::GameState& state, ui::MessageLines& lines);
void EndWonGame(board::GameState& state, ui::MessageLines& lines);
// Trainer mode off and its button shown so: after a won trainer game, and wherever a kept
// combination cannot be played.
void LeaveTrainerMode(board::GameState& state);

// Inserts a result into `table`; entry 10's attempts are at least `attempts`. The result is
// also remembered for the next save's merge.
void InsertHallOfFameEntry(halloffame::HallOfFame& table, const std::string& name,
                           std::int16_t attempts, std::int16_t level);

// The name a result keeps when the program is asked to quit during its name entry: what was
// typed so far, or kNameOfAnUnnamedResult when nothing was.
inline constexpr const char* kNameOfAnUnnamedResult = "Ohne Namen";
std::string NameOfAnInterruptedEntry(const std::string& typed);
// When the program ends during a name entry: inserts that result with the name typed so far.
void KeepTheResultBeingEntered();

}  // namespace rules
