#include "platform/sdl/output_geometry.h"

#include <gtest/gtest.h>

namespace platform::sdl {
namespace {

struct RectCase {
  Size output;
  int factor;
  Rect expected;
};

TEST(PictureRectTest, ScalesByWholeFactorsAndCentresInBars) {
  const RectCase cases[] = {
      {{640, 480}, 1, {0, 0, 640, 480}},
      {{1280, 960}, 2, {0, 0, 1280, 960}},
      {{1920, 1080}, 2, {320, 60, 1280, 960}},  // height limits the factor
      {{1920, 1440}, 3, {0, 0, 1920, 1440}},
      {{2000, 1500}, 3, {40, 30, 1920, 1440}},
      {{1281, 1023}, 2, {0, 31, 1280, 960}},  // odd sizes: the spare pixel goes right/down
      {{1279, 961}, 1, {319, 240, 640, 480}},
      {{3840, 2160}, 4, {640, 120, 2560, 1920}},
      // Smaller than the picture: the largest 4:3 rectangle that fits.
      {{639, 480}, 0, {0, 0, 639, 479}},
      {{800, 400}, 0, {133, 0, 533, 400}},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.output.width << "x" << c.output.height);
    EXPECT_EQ(WholeScaleFactor(c.output), c.factor);
    Rect r = PictureRect(c.output);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
  }
}

struct PointCase {
  Size window;
  Size output;
  Point windowPoint;
  Point expected;
};

TEST(WindowToPictureTest, MapsThroughTheLiveRectangleAndClampsTheBars) {
  const PointCase cases[] = {
      // Factor 1: identity, corners included.
      {{640, 480}, {640, 480}, {123, 456}, {123, 456}},
      {{640, 480}, {640, 480}, {639, 479}, {639, 479}},
      // Factor 2 with bars left/right and top/bottom.
      {{1920, 1080}, {1920, 1080}, {320, 60}, {0, 0}},
      {{1920, 1080}, {1920, 1080}, {321, 61}, {0, 0}},
      {{1920, 1080}, {1920, 1080}, {322, 62}, {1, 1}},
      {{1920, 1080}, {1920, 1080}, {1599, 1019}, {639, 479}},
      {{1920, 1080}, {1920, 1080}, {0, 0}, {0, 0}},            // corner bar
      {{1920, 1080}, {1920, 1080}, {1919, 1079}, {639, 479}},  // opposite corner bar
      {{1920, 1080}, {1920, 1080}, {100, 500}, {0, 220}},      // left bar
      {{1920, 1080}, {1920, 1080}, {1700, 30}, {639, 0}},      // right bar, top bar
      {{1920, 1080}, {1920, 1080}, {-40, 2000}, {0, 479}},     // outside the window
      // Factor 3, odd window.
      {{2001, 1501}, {2001, 1501}, {40, 30}, {0, 0}},
      {{2001, 1501}, {2001, 1501}, {42, 32}, {0, 0}},
      {{2001, 1501}, {2001, 1501}, {43, 33}, {1, 1}},
      {{2001, 1501}, {2001, 1501}, {1959, 1469}, {639, 479}},
      // HiDPI: the mouse speaks window points, the output has twice as many pixels.
      {{960, 540}, {1920, 1080}, {160, 30}, {0, 0}},
      {{960, 540}, {1920, 1080}, {480, 270}, {320, 240}},
      {{960, 540}, {1920, 1080}, {799, 509}, {639, 479}},
      {{960, 540}, {1920, 1080}, {800, 510}, {639, 479}},
      // Smaller than the picture: scaled down, still inside the range.
      {{800, 400}, {800, 400}, {133, 0}, {0, 0}},
      {{800, 400}, {800, 400}, {799, 399}, {639, 478}},
      {{800, 400}, {800, 400}, {400, 200}, {320, 240}},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "window " << c.window.width << "x" << c.window.height
                                    << " point " << c.windowPoint.x << "," << c.windowPoint.y);
    Point p = WindowToPicture(c.windowPoint, c.window, c.output);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
  }
}

TEST(WindowToPictureTest, DegenerateOutputsStayInRange) {
  for (Size s : {Size{0, 0}, Size{1, 1}, Size{3, 700}, Size{-5, -5}}) {
    Point p = WindowToPicture(Point{50, 50}, s, s);
    EXPECT_GE(p.x, 0);
    EXPECT_LE(p.x, 639);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.y, 479);
  }
}

TEST(PictureToWindowTest, LandsBackOnTheSamePixel) {
  const std::pair<Size, Size> layouts[] = {
      {{640, 480}, {640, 480}},     {{1280, 960}, {1280, 960}},   {{1920, 1080}, {1920, 1080}},
      {{2001, 1501}, {2001, 1501}}, {{1281, 1023}, {1281, 1023}}, {{960, 540}, {1920, 1080}},
  };
  for (const auto& [window, output] : layouts) {
    for (int y = 0; y < 480; y += 7) {
      for (int x = 0; x < 640; x += 13) {
        Point back = WindowToPicture(PictureToWindow(Point{x, y}, window, output), window, output);
        ASSERT_EQ(back.x, x) << window.width << "x" << window.height;
        ASSERT_EQ(back.y, y) << window.width << "x" << window.height;
      }
    }
    Point corner = PictureToWindow(Point{639, 479}, window, output);
    Point back = WindowToPicture(corner, window, output);
    EXPECT_EQ(back.x, 639);
    EXPECT_EQ(back.y, 479);
  }
}

TEST(DefaultWindowSizeTest, TwiceThePictureWhereTheDesktopAllows) {
  struct Case {
    Size desktop;
    Size expected;
  };
  const Case cases[] = {
      {{1280, 960}, {1280, 960}}, {{1920, 1050}, {1280, 960}}, {{1279, 1024}, {640, 480}},
      {{1366, 768}, {640, 480}},  {{640, 480}, {640, 480}},
  };
  for (const Case& c : cases) {
    Size s = DefaultWindowSize(c.desktop);
    EXPECT_EQ(s.width, c.expected.width) << c.desktop.width << "x" << c.desktop.height;
    EXPECT_EQ(s.height, c.expected.height) << c.desktop.width << "x" << c.desktop.height;
  }
}

}  // namespace
}  // namespace platform::sdl
