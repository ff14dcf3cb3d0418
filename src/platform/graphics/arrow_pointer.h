// The mouse pointer: our own arrow, white with a black outline, tip at the top-left pixel.
// Made at any whole scale for the window's cursor, and drawable straight into the picture
// where the system has no colour cursors.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Pixels as 0xAARRGGBB, row by row; transparent pixels are 0.
struct PointerImage {
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  std::vector<std::uint32_t> argb;
};

// The arrow with every pixel made a factor x factor block (factor below 1 counts as 1).
PointerImage ArrowImage(int factor);

// Draws the unscaled arrow with its tip at (x, y) into a picture of 0xAARRGGBB pixels,
// cutting it off at the picture's edges.
void DrawArrow(std::uint32_t* picture, int width, int height, int x, int y);

}  // namespace platform
