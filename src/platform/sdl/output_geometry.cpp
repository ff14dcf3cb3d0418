#include "platform/sdl/output_geometry.h"

#include <algorithm>
#include <cstdint>

#include "platform/graphics/graphics.h"

namespace platform::sdl {
namespace {

// Floor division, so points left of or above the picture stay negative until clamped.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t ScaleCoordinate(std::int64_t value, int from, int to) {
  return from > 0 ? FloorDivide(value * to, from) : value;
}

}  // namespace

int WholeScaleFactor(Size output) {
  return std::max(0, std::min(output.width / kScreenWidth, output.height / kScreenHeight));
}

Rect PictureRect(Size output) {
  int factor = WholeScaleFactor(output);
  int width = factor * kScreenWidth;
  int height = factor * kScreenHeight;
  if (factor == 0) {
    // Compare the aspect ratios without rounding: width / height against 4 / 3.
    if (std::int64_t{output.width} * kScreenHeight <= std::int64_t{output.height} * kScreenWidth) {
      width = std::max(output.width, 0);
      height = width * kScreenHeight / kScreenWidth;
    } else {
      height = std::max(output.height, 0);
      width = height * kScreenWidth / kScreenHeight;
    }
  }
  return Rect{(output.width - width) / 2, (output.height - height) / 2, width, height};
}

Point WindowToPicture(Point windowPoint, Size window, Size output) {
  Rect picture = PictureRect(output);
  if (picture.width <= 0 || picture.height <= 0) return Point{0, 0};
  std::int64_t outX = ScaleCoordinate(windowPoint.x, window.width, output.width);
  std::int64_t outY = ScaleCoordinate(windowPoint.y, window.height, output.height);
  std::int64_t x = FloorDivide((outX - picture.x) * kScreenWidth, picture.width);
  std::int64_t y = FloorDivide((outY - picture.y) * kScreenHeight, picture.height);
  return Point{static_cast<int>(std::clamp<std::int64_t>(x, 0, kScreenWidth - 1)),
               static_cast<int>(std::clamp<std::int64_t>(y, 0, kScreenHeight - 1))};
}

Point PictureToWindow(Point picturePoint, Size window, Size output) {
  Rect picture = PictureRect(output);
  int px = std::clamp(picturePoint.x, 0, kScreenWidth - 1);
  int py = std::clamp(picturePoint.y, 0, kScreenHeight - 1);
  std::int64_t outX = picture.x + (std::int64_t{2} * px + 1) * picture.width / (2 * kScreenWidth);
  std::int64_t outY = picture.y + (std::int64_t{2} * py + 1) * picture.height / (2 * kScreenHeight);
  return Point{static_cast<int>(ScaleCoordinate(outX, output.width, window.width)),
               static_cast<int>(ScaleCoordinate(outY, output.height, window.height))};
}

Size DefaultWindowSize(Size usableDesktop) {
  if (usableDesktop.width >= 2 * kScreenWidth && usableDesktop.height >= 2 * kScreenHeight) {
    return Size{2 * kScreenWidth, 2 * kScreenHeight};
  }
  return Size{kScreenWidth, kScreenHeight};
}

}  // namespace platform::sdl
