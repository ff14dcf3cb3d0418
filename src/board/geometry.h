// Where the board's rows and holes are: the drawing, the rules and the checks share these.
#pragma once

#include <array>

namespace board {

// y of the four holes of every row, top hole to bottom hole.
inline constexpr std::array<int, 4> kHoleY{210, 250, 290, 330};
// x of the centre of the first row (the right-most); each later row is one step left.
inline constexpr int kFirstRowX = 590;
inline constexpr int kRowStep = 53;
// x of the centre of the hidden column.
inline constexpr int kHiddenColumnX = 45;

// x of the centre of board row n (1 to 10).
constexpr int RowCentreX(int n) {
  return kFirstRowX - kRowStep * (n - 1);
}

}  // namespace board
