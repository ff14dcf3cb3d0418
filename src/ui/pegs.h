// Pegs, key pins and holes.
#pragma once

namespace ui {

void DrawRing(int x, int y, int r);
void DrawHole(int x, int y);
void DrawKeyHole(int x, int y);
void DrawPeg(int x, int y, int colour);
void DrawCoveredPeg(int x, int y);
void DrawBlackKeyPin(int x, int y);
void DrawWhiteKeyPin(int x, int y);

// True for the six peg colours 1, 2, 4, 5, 14, 15.
constexpr bool IsPegColour(int colour) {
  return colour == 1 || colour == 2 || colour == 4 || colour == 5 || colour == 14 || colour == 15;
}

}  // namespace ui
