// The pure part of checking a guess: the level's validity rule, the pin count and where
// the key pins go. EvaluateGuess wires these to the screen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "board/game_state.h"
#include "ui/frames.h"

namespace rules {

struct PinCount {
  std::int16_t black = 0;  // right colour in the right hole
  std::int16_t white = 0;  // right colour in another hole
};

// The message that turns down a guess breaking the level's rule (Level I: a colour twice;
// Level II: one colour four times); nothing when the guess may be scored. Lines it does
// not use are 37 spaces.
std::optional<ui::MessageLines> RejectionLines(std::int16_t level, const board::Combination& guess);

// Counts black and then white pins in the game's own order, setting every matched peg of
// `guess` to 0; `hidden` is only read.
PinCount CountPins(std::int16_t level, const board::Combination& hidden, board::Combination& guess);

struct KeyPinPlace {
  int x;
  int y;
};
// The four key-pin places of the row at `rowX`, in the visiting order `order` (0 or 1).
std::array<KeyPinPlace, 4> KeyPinPlaces(int rowX, int order);

enum class KeyPin { none, black, white };
// What each visited place receives: the black pins first, then the white ones.
std::array<KeyPin, 4> KeyPinsInVisitingOrder(PinCount count);

}  // namespace rules
