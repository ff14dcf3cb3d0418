// The main screen's layout and its board images.
#pragma once

#include <cstdint>

namespace board {

void DrawMainScreen();
void CapHiddenColumn();
void ResetBoard();
void ShowAttemptNumber(std::int16_t n);
// Overprints the attempt number's place in the face colour, before the first number of a game.
void EraseAttemptNumber();

}  // namespace board
