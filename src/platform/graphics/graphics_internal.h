// What the rasteriser's source files share: the clip rectangle in screen coordinates and
// a plotting target that has already bumped the screen generation.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "platform/graphics/graphics.h"

namespace platform::raster {

// Rows of pixels are read and written as machine words, leftmost pixel in the lowest byte.
static_assert(std::endian::native == std::endian::little, "pixel words are little-endian");

// A byte's eight bits as eight pixel bytes in memory order, the leftmost pixel from bit 7:
// 1 where the bit is set. Times 0xFF it masks a glyph row; shifted by a plane's number it is
// that plane's part of eight colour numbers.
inline constexpr std::array<std::uint64_t, 256> kPixelsOfBits = [] {
  std::array<std::uint64_t, 256> table{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int k = 0; k < 8; ++k) {
      if (bits & (0x80 >> k)) table[bits] |= std::uint64_t{1} << (8 * k);
    }
  }
  return table;
}();

// Inclusive rectangle in absolute screen coordinates; empty when left > right.
struct ClipRect {
  std::int64_t left, top, right, bottom;
  bool Contains(std::int64_t x, std::int64_t y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
  }
  // Whether the inclusive box [x1, x2] x [y1, y2] touches this rectangle.
  bool Touches(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) const {
    return x2 >= left && x1 <= right && y2 >= top && y1 <= bottom;
  }
};

// One drawing operation's view of the screen. Taking one counts as a write, so devices
// present after it. Coordinates given to it are absolute.
class Target {
 public:
  Target();
  std::int64_t originX() const { return originX_; }
  std::int64_t originY() const { return originY_; }
  const ClipRect& clip() const { return clip_; }
  void Plot(std::int64_t x, std::int64_t y, std::uint8_t colour) {
    // The active clip is never empty, so one unsigned comparison per axis tells inside.
    if (static_cast<std::uint64_t>(x - clip_.left) <= columnsAfterLeft_ &&
        static_cast<std::uint64_t>(y - clip_.top) <= rowsBelowTop_) {
      pixels_[y * kScreenWidth + x] = colour;
    }
  }
  // Span [x1, x2] on row y, clipped.
  void Span(std::int64_t x1, std::int64_t x2, std::int64_t y, std::uint8_t colour);
  // Column x from row y1 to row y2 (y1 <= y2), clipped.
  void Column(std::int64_t x, std::int64_t y1, std::int64_t y2, std::uint8_t colour);
  std::uint8_t* pixels() { return pixels_; }

 private:
  std::uint8_t* pixels_;
  ClipRect clip_;
  std::uint64_t columnsAfterLeft_, rowsBelowTop_;
  std::int64_t originX_, originY_;
};

// The rectangle drawing may touch now: the viewport when clipping is on, always within
// the screen.
ClipRect ActiveClip();
std::uint8_t ColourByte(int colour);  // colour numbers keep their low four bits

// Bresenham line between absolute points, both ends drawn, clipped exactly (the pixels
// inside the clip are the ones the unclipped line would have there).
void RasterLine(Target& target, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                std::uint8_t colour);

}  // namespace platform::raster
