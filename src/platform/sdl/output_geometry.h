// Where the 640 x 480 picture sits in the window's output, and how window points map to
// picture pixels and back. Pure arithmetic, so every factor and bar can be tested without a
// display.
#pragma once

#include <vector>

namespace platform::sdl {

// How the picture is fitted: as large as the output allows, or by whole factors only, for
// those who want every picture pixel a square of output pixels.
enum class Scaling { fitted, whole };

struct Size {
  int width = 0;
  int height = 0;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct Point {
  int x = 0;
  int y = 0;
};

// The largest whole factor at which the picture fits the output; 0 when even 1 does not.
int WholeScaleFactor(Size output);

// The picture's rectangle in output pixels, centred, the rest black bars: fitted, the
// largest rectangle of the picture's shape; whole, scaled by the whole factor. An output
// smaller than the picture gets the fitted rectangle either way, so nothing is cut off.
Rect PictureRect(Size output, Scaling scaling);

// A mouse position in window coordinates to the picture pixel shown under it, clamped to
// 0-639 / 0-479 (points in the bars land on the nearest edge). `window` is the window's
// size in the same units as the mouse, `output` its size in pixels (they differ on HiDPI).
Point WindowToPicture(Point windowPoint, Size window, Size output, Scaling scaling);

// The window point over the centre of a picture pixel (for moving the pointer).
Point PictureToWindow(Point picturePoint, Size window, Size output, Scaling scaling);

// What one output column (or row) of the picture rectangle shows: picture column `first`,
// mixed with `second` by `weight` / 256 at the edge between two of them.
struct FilterTap {
  int first = 0;
  int second = 0;
  int weight = 0;
};

// The taps of "sharp bilinear" scaling from `pictureSpan` to `outputSpan`: nearest neighbour
// up by the next whole factor, then linear down to the output. Inside a picture pixel the
// colour stays pure, and only the one output pixel on an edge between two is mixed, so
// every line keeps one width and edges stay crisp. A whole factor gives pure taps only.
// Output pixel c shows mainly picture pixel (2c + 1) * pictureSpan / (2 * outputSpan), the one
// under its centre, the same that WindowToPicture gives for a point on it.
std::vector<FilterTap> SharpFilterTaps(int outputSpan, int pictureSpan);

// The output columns [first, end) whose taps read any of the picture columns
// [pictureFirst, pictureEnd): what must be drawn again when those change.
struct Span {
  int first = 0;
  int end = 0;
};
Span OutputSpan(const std::vector<FilterTap>& taps, int pictureFirst, int pictureEnd);

// The window size when leaving full-screen: twice the picture when that fits the usable
// desktop, else the picture's own size.
Size DefaultWindowSize(Size usableDesktop);

}  // namespace platform::sdl
