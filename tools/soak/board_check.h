// Reads the main screen back and compares it with what the game state says: the pegs and
// key pins of every row, the current-row marker, the attempt number, the hidden column and
// the selected colour. The message panel is left out; it holds free text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/game_state.h"

namespace soak {

// One line per disagreement; empty when the screen matches the state.
std::vector<std::string> CheckBoard(const board::GameState& state);

// The parts of the main screen no game changes (the title, the frames, the push buttons,
// the labels), taken once and compared later; the board, the message panel, the level
// and trainer buttons, the colour fields and the two displays are left out.
class FixedParts {
 public:
  void Take();
  bool Taken() const { return !reference_.empty(); }
  // The first pixel that differs, if any.
  std::vector<std::string> Compare() const;

 private:
  struct Run {
    std::size_t start, length;
  };
  std::vector<std::uint8_t> reference_;
  // The fixed pixels as runs in screen order, found once: the check runs after every step.
  std::vector<Run> fixedRuns_;
};

}  // namespace soak
