#include "platform/graphics/arrow_pointer.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace platform {
namespace {

// 'X' outline, 'o' fill, anything else transparent.
constexpr std::array<std::string_view, 19> kArrow = {
    "X",        "XX",        "XoX",        "XooX",        "XoooX",        "XooooX",   "XoooooX",
    "XooooooX", "XoooooooX", "XooooooooX", "XoooooooooX", "XooooooXXXXX", "XoooXooX", "XooXXooX",
    "XoX XooX", "XX   XooX", "X    XooX",  "      XooX",  "       XX",
};
constexpr int kArrowWidth = 12;
constexpr std::uint32_t kOutline = 0xFF000000u;
constexpr std::uint32_t kFill = 0xFFFFFFFFu;

std::uint32_t ArrowPixel(int x, int y) {
  std::string_view row = kArrow[static_cast<std::size_t>(y)];
  if (x >= static_cast<int>(row.size())) return 0;
  char c = row[static_cast<std::size_t>(x)];
  return c == 'X' ? kOutline : c == 'o' ? kFill : 0;
}

}  // namespace

PointerImage ArrowImage(int factor) {
  factor = std::max(factor, 1);
  PointerImage image;
  image.width = kArrowWidth * factor;
  image.height = static_cast<int>(kArrow.size()) * factor;
  image.argb.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      image.argb[static_cast<std::size_t>(y) * image.width + x] =
          ArrowPixel(x / factor, y / factor);
    }
  }
  return image;
}

void DrawArrow(std::uint32_t* picture, int width, int height, int x, int y) {
  for (int row = 0; row < static_cast<int>(kArrow.size()); ++row) {
    for (int column = 0; column < kArrowWidth; ++column) {
      int px = x + column;
      int py = y + row;
      std::uint32_t pixel = ArrowPixel(column, row);
      if (pixel != 0 && px >= 0 && py >= 0 && px < width && py < height) {
        picture[static_cast<std::size_t>(py) * width + px] = pixel;
      }
    }
  }
}

}  // namespace platform
