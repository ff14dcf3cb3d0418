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
// The current-row marker around the row at `rowX`, and its erasure in the face colour.
void DrawRowMarker(int rowX);
void EraseRowMarker(int rowX);
// The etched frame around the holes of the row at `rowX`.
void DrawRowFrame(int rowX);

}  // namespace board
