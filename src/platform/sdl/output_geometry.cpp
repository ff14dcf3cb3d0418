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

}  // namespace

int WholeScaleFactor(Size output) {
  return std::max(0, std::min(output.width / kScreenWidth, output.height / kScreenHeight));
}

Rect PictureRect(Size output, Scaling scaling) {
  const int factor = WholeScaleFactor(output);
  int width = factor * kScreenWidth;
  int height = factor * kScreenHeight;
  if (scaling == Scaling::fitted || factor == 0) {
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

// The picture pixel under the centre of a window point, which is over the output pixel it
// shows (on HiDPI a point covers several output pixels).
Point WindowToPicture(Point windowPoint, Size window, Size output, Scaling scaling) {
  const Rect picture = PictureRect(output, scaling);
  if (picture.width <= 0 || picture.height <= 0) return Point{0, 0};
  const auto axis = [](int point, int windowSpan, int outputSpan, int offset, int span,
                       int pictureSpan) {
    if (windowSpan <= 0) windowSpan = outputSpan;
    const std::int64_t centre =
        (2 * std::int64_t{point} + 1) * outputSpan - 2 * std::int64_t{windowSpan} * offset;
    const std::int64_t at = FloorDivide(centre * pictureSpan, 2 * std::int64_t{windowSpan} * span);
    return static_cast<int>(std::clamp<std::int64_t>(at, 0, pictureSpan - 1));
  };
  return Point{
      axis(windowPoint.x, window.width, output.width, picture.x, picture.width, kScreenWidth),
      axis(windowPoint.y, window.height, output.height, picture.y, picture.height, kScreenHeight)};
}

// The window point that holds the centre of the picture pixel.
Point PictureToWindow(Point picturePoint, Size window, Size output, Scaling scaling) {
  const Rect picture = PictureRect(output, scaling);
  const auto axis = [](int at, int windowSpan, int outputSpan, int offset, int span,
                       int pictureSpan) {
    at = std::clamp(at, 0, pictureSpan - 1);
    if (outputSpan <= 0 || windowSpan <= 0) return 0;
    const std::int64_t centre =
        2 * std::int64_t{pictureSpan} * offset + (2 * std::int64_t{at} + 1) * span;
    return static_cast<int>(
        FloorDivide(centre * windowSpan, 2 * std::int64_t{pictureSpan} * outputSpan));
  };
  return Point{
      axis(picturePoint.x, window.width, output.width, picture.x, picture.width, kScreenWidth),
      axis(picturePoint.y, window.height, output.height, picture.y, picture.height, kScreenHeight)};
}

std::vector<FilterTap> SharpFilterTaps(int outputSpan, int pictureSpan) {
  std::vector<FilterTap> taps(static_cast<std::size_t>(std::max(outputSpan, 0)));
  if (outputSpan <= 0 || pictureSpan <= 0) return taps;
  const std::int64_t factor =
      std::max<std::int64_t>(1, (outputSpan + pictureSpan - 1) / pictureSpan);
  const std::int64_t scaledSpan = factor * pictureSpan;
  const std::int64_t twiceOutput = 2 * std::int64_t{outputSpan};
  for (std::int64_t c = 0; c < outputSpan; ++c) {
    // Linear filtering samples the scaled-up picture half a scaled pixel left of the output
    // pixel's centre: at scaled pixel `at` and the next one, by `remainder` / twiceOutput.
    const std::int64_t position = (2 * c + 1) * scaledSpan - outputSpan;
    const std::int64_t at = FloorDivide(position, twiceOutput);
    const std::int64_t remainder = position - at * twiceOutput;
    const auto pixel = [&](std::int64_t scaled) {
      return static_cast<int>(std::clamp<std::int64_t>(scaled, 0, scaledSpan - 1) / factor);
    };
    FilterTap& tap = taps[static_cast<std::size_t>(c)];
    tap.first = pixel(at);
    tap.second = pixel(at + 1);
    tap.weight = static_cast<int>((remainder * 256 + outputSpan) / twiceOutput);
    // A pure tap names one pixel twice, so the spans below stay exact.
    if (tap.first == tap.second || tap.weight == 0) {
      tap = {tap.first, tap.first, 0};
    } else if (tap.weight == 256) {
      tap = {tap.second, tap.second, 0};
    }
  }
  return taps;
}

Span OutputSpan(const std::vector<FilterTap>& taps, int pictureFirst, int pictureEnd) {
  // Both pixels of the taps only grow from column to column.
  const auto begin = std::partition_point(
      taps.begin(), taps.end(), [&](const FilterTap& tap) { return tap.second < pictureFirst; });
  const auto end = std::partition_point(
      begin, taps.end(), [&](const FilterTap& tap) { return tap.first < pictureEnd; });
  return Span{static_cast<int>(begin - taps.begin()), static_cast<int>(end - taps.begin())};
}

Size DefaultWindowSize(Size usableDesktop) {
  if (usableDesktop.width >= 2 * kScreenWidth && usableDesktop.height >= 2 * kScreenHeight) {
    return Size{2 * kScreenWidth, 2 * kScreenHeight};
  }
  return Size{kScreenWidth, kScreenHeight};
}

}  // namespace platform::sdl
