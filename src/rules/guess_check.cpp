#include "rules/guess_check.h"

#include "platform/graphics/cp437.h"
#include "rules/explanations.h"

namespace rules {
namespace {

bool RepeatsAColour(const board::Combination& guess) {
  for (std::size_t i = 0; i < guess.size(); ++i) {
    for (std::size_t j = i + 1; j < guess.size(); ++j) {
      if (guess[i] != 0 && guess[i] == guess[j]) return true;
    }
  }
  return false;
}

bool AllOneColour(const board::Combination& guess) {
  return guess[0] == guess[1] && guess[1] == guess[2] && guess[2] == guess[3];
}

ui::MessageLines LevelIRejection() {
  ui::MessageLines lines = ui::BlankMessageLines();
  lines[0] = "Gleiche Farben kommen in diesem";
  lines[1] = "Modus in einem Zug nicht mehrfach";
  lines[2] = "vor !";
  return lines;
}

ui::MessageLines LevelIIRejection() {
  ui::MessageLines lines = ui::BlankMessageLines();
  lines[0] = "Achtung !";
  lines[1] = platform::ToCp437("Diese Kombination ist nicht möglich!");
  lines[2] = platform::ToCp437("Es müßen in einem Zug mindestens zwei");
  lines[3] = "verschiedene Farben vorkommen!       ";
  return lines;
}

// Level I: each guess peg against the whole, unchanged hidden combination. Neither side
// repeats a colour there, so no colour is counted twice.
std::int16_t CountWhiteLevelI(const board::Combination& hidden, board::Combination& guess) {
  std::int16_t white = 0;
  for (auto& peg : guess) {
    if (peg == 0) continue;
    for (const auto hole : hidden) {
      if (peg == hole) {
        ++white;
        peg = 0;
        break;
      }
    }
  }
  return white;
}

// Level II: the twelve pairs (guess hole i, hidden hole j != i) in order; a match uses up
// both the guess peg and the hidden hole.
std::int16_t CountWhiteLevelII(board::Combination& unmatched, board::Combination& guess) {
  std::int16_t white = 0;
  for (std::size_t i = 0; i < guess.size(); ++i) {
    for (std::size_t j = 0; j < unmatched.size(); ++j) {
      if (j == i || guess[i] == 0 || guess[i] != unmatched[j]) continue;
      ++white;
      guess[i] = 0;
      unmatched[j] = 0;
    }
  }
  return white;
}

}  // namespace

std::optional<ui::MessageLines> RejectionLines(std::int16_t level,
                                               const board::Combination& guess) {
  if (level == 1 && RepeatsAColour(guess)) return LevelIRejection();
  if (level == 2 && AllOneColour(guess)) return LevelIIRejection();
  return std::nullopt;
}

PinCount CountPins(std::int16_t level, const board::Combination& hidden,
                   board::Combination& guess) {
  PinCount count;
  board::Combination unmatched = hidden;
  for (std::size_t i = 0; i < guess.size(); ++i) {
    if (guess[i] != 0 && guess[i] == hidden[i]) {
      ++count.black;
      guess[i] = 0;
      unmatched[i] = 0;
    }
  }
  count.white = level == 1 ? CountWhiteLevelI(hidden, guess) : CountWhiteLevelII(unmatched, guess);
  return count;
}

std::array<KeyPinPlace, 4> KeyPinPlaces(int rowX, int order) {
  const KeyPinPlace topLeft{rowX - 10, 163};
  const KeyPinPlace topRight{rowX + 10, 163};
  const KeyPinPlace bottomLeft{rowX - 10, 180};
  const KeyPinPlace bottomRight{rowX + 10, 180};
  if (order == 0) return {topLeft, topRight, bottomLeft, bottomRight};
  return {bottomRight, topRight, bottomLeft, topLeft};
}

std::array<KeyPin, 4> KeyPinsInVisitingOrder(PinCount count) {
  std::array<KeyPin, 4> pins{};
  int blackLeft = count.black;
  int whiteLeft = count.white;
  for (auto& pin : pins) {
    if (blackLeft > 0) {
      pin = KeyPin::black;
      --blackLeft;
    } else if (whiteLeft > 0) {
      pin = KeyPin::white;
      --whiteLeft;
    } else {
      pin = KeyPin::none;
    }
  }
  return pins;
}

}  // namespace rules
