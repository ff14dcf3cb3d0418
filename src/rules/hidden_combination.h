// The hidden combination: picking, capping and revealing it.
#pragma once

#include <cstdint>

#include "board/game_state.h"

namespace rules {

void PickCombinationLevelI(std::int16_t hadPreviousGame, board::Combination& hidden);
void PickCombinationLevelII(std::int16_t hadPreviousGame, board::Combination& hidden);
void EmptyHoleAt(int x, int y);
void RevealHiddenCombination(int c1, int c2, int c3, int c4);

}  // namespace rules
