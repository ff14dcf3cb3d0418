// Reads 8 x 8 bitmap-font text back off the screen, so tests compare what a person would
// read rather than a golden picture that only says "different".
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/font_data.h"
#include "platform/graphics/graphics.h"

namespace testsupport {

// The code of the glyph whose pixels are exactly the pixels of `colour` in the 8 x 8 cell
// with top-left (left, top); '?' when no glyph matches. Ties go to the lowest code, so a
// blank cell reads as code 0 unless `blank` says otherwise.
inline char ReadCell(int left, int top, int colour, char blank = ' ') {
  std::uint8_t rows[8];
  bool empty = true;
  for (int r = 0; r < 8; ++r) {
    rows[r] = 0;
    for (int c = 0; c < 8; ++c) {
      const int x = left + c, y = top + r;
      if (x < 0 || y < 0 || x >= platform::kScreenWidth || y >= platform::kScreenHeight) continue;
      if (platform::Screen()[static_cast<std::size_t>(y) * platform::kScreenWidth + x] == colour) {
        rows[r] |= static_cast<std::uint8_t>(0x80 >> c);
      }
    }
    empty = empty && rows[r] == 0;
  }
  if (empty) return blank;
  for (int code = 1; code < 256; ++code) {
    bool same = true;
    for (int r = 0; r < 8 && same; ++r) same = platform::fonts::kBitmapGlyphs[code][r] == rows[r];
    if (same) return static_cast<char>(code);
  }
  return '?';
}

// `length` cells of text drawn left-aligned at x and vertically centred on y.
inline std::string ReadLine(int x, int yCentre, int length, int colour) {
  std::string text;
  for (int i = 0; i < length; ++i) text += ReadCell(x + 8 * i, yCentre - 4, colour);
  return text;
}

}  // namespace testsupport
