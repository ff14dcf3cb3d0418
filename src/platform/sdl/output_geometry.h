// Where the 640 x 480 picture sits in the window's output, and how window points map to
// picture pixels and back. Pure arithmetic, so every factor and bar can be tested without a
// display.
#pragma once

namespace platform::sdl {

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

// The picture's rectangle in output pixels: scaled by the whole factor and centred, the rest
// black bars. An output smaller than the picture gets the largest rectangle of the
// picture's shape that fits, so nothing is cut off.
Rect PictureRect(Size output);

// A mouse position in window coordinates to the picture pixel under it, clamped to
// 0-639 / 0-479 (points in the bars land on the nearest edge). `window` is the window's
// size in the same units as the mouse, `output` its size in pixels (they differ on HiDPI).
Point WindowToPicture(Point windowPoint, Size window, Size output);

// The window point over the centre of a picture pixel (for moving the pointer).
Point PictureToWindow(Point picturePoint, Size window, Size output);

// The window size when leaving full-screen: twice the picture when that fits the usable
// desktop, else the picture's own size.
Size DefaultWindowSize(Size usableDesktop);

}  // namespace platform::sdl
