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

// The kept images: captured from the freshly drawn board, pasted back to reset a part of it.
struct ImageRect {
  int left, top, right, bottom;
};
// Row 1's column of holes with its number, pasted at every row.
inline constexpr ImageRect kColumnImage{565, 150, 617, 350};
// Row 1's empty top hole, pasted over any hole.
inline constexpr ImageRect kEmptyHoleImage{579, 199, 606, 221};
// The covered hidden column, pasted back where it was taken.
inline constexpr ImageRect kCoverImage{31, 198, 63, 342};

// Where the column image goes for the row centred at x.
constexpr int ColumnImageLeft(int rowX) {
  return rowX + kColumnImage.left - kFirstRowX;
}

struct Corner {
  int x, y;
};
// Where the empty-hole image goes for the hole centred at (x, y).
constexpr Corner EmptyHoleImageCorner(int x, int y) {
  return {x + kEmptyHoleImage.left - kFirstRowX, y + kEmptyHoleImage.top - kHoleY[0]};
}

}  // namespace board
