#include "platform/sdl/output_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace platform::sdl {
namespace {

struct RectCase {
  Size output;
  int factor;
  Rect expected;
};

TEST(PictureRectTest, WholeScalingUsesWholeFactorsAndCentresInBars) {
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
    Rect r = PictureRect(c.output, Scaling::whole);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
  }
}

TEST(PictureRectTest, FittedScalingFillsTheOutputAtTheShapeOfThePicture) {
  struct Case {
    Size output;
    Rect expected;
  };
  const Case cases[] = {
      {{1366, 768}, {171, 0, 1024, 768}},  // the commonest laptop screens
      {{1280, 800}, {107, 0, 1066, 800}}, {{1920, 1080}, {240, 0, 1440, 1080}},
      {{1100, 825}, {0, 0, 1100, 825}},  // a resized window
      {{900, 700}, {0, 12, 900, 675}},   // width limits
      {{1280, 960}, {0, 0, 1280, 960}},  // a whole factor stays one
      {{639, 480}, {0, 0, 639, 479}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.output.width << "x" << c.output.height);
    Rect r = PictureRect(c.output, Scaling::fitted);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
  }
}

// Spans of the fitted rectangles above, across and down, whole factors among them.
constexpr int kSpans[][2] = {{1024, 640}, {1066, 640}, {1100, 640}, {1440, 640}, {900, 640},
                             {768, 480},  {800, 480},  {825, 480},  {1080, 480}, {675, 480},
                             {533, 640},  {640, 640},  {1280, 640}, {1920, 640}, {960, 480}};

TEST(SharpFilterTapsTest, EveryPictureLineKeepsOneWidthAndEdgesStaySharp) {
  for (const auto& [output, picture] : kSpans) {
    SCOPED_TRACE(testing::Message() << picture << " to " << output);
    const std::vector<FilterTap> taps = SharpFilterTaps(output, picture);
    ASSERT_EQ(taps.size(), static_cast<std::size_t>(output));
    std::vector<double> coverage(static_cast<std::size_t>(picture), 0.0);
    for (int c = 0; c < output; ++c) {
      const FilterTap& tap = taps[static_cast<std::size_t>(c)];
      // A mixed pixel sits on an edge between two neighbours, and each edge has one at most.
      ASSERT_TRUE(tap.weight == 0 ? tap.first == tap.second : tap.second == tap.first + 1) << c;
      ASSERT_TRUE(tap.weight >= 0 && tap.weight < 256) << c;
      if (output >= picture && tap.weight != 0 && c + 1 < output &&
          taps[static_cast<std::size_t>(c) + 1].weight != 0) {
        EXPECT_EQ(taps[static_cast<std::size_t>(c) + 1].first, tap.second) << c;
      }
      // The pixel it shows most is the one under its centre, where a click on it lands.
      const int under = (2 * c + 1) * picture / (2 * output);
      if (output >= picture) {
        EXPECT_EQ(tap.weight < 128 ? tap.first : tap.second, under) << c;
      }
      coverage[static_cast<std::size_t>(tap.first)] += (256.0 - tap.weight) / 256;
      coverage[static_cast<std::size_t>(tap.second)] += tap.weight / 256.0;
    }
    // Every pixel inside gets the same width to a quarter of an output pixel (nearest
    // neighbour alone would make some lines one pixel wider than others).
    const double width = static_cast<double>(output) / picture;
    for (int x = 1; x + 1 < picture; ++x) {
      EXPECT_LE(std::abs(coverage[static_cast<std::size_t>(x)] - width), 0.25) << x;
    }
    if (output % picture == 0) {
      for (int c = 0; c < output; ++c) {
        EXPECT_EQ(taps[static_cast<std::size_t>(c)].weight, 0);
        EXPECT_EQ(taps[static_cast<std::size_t>(c)].first, c / (output / picture));
      }
    }
  }
}

// A click lands on the picture pixel its output pixel shows most.
TEST(WindowToPictureTest, FittedClicksLandOnThePixelShownUnderThem) {
  for (const Size output : {Size{1366, 768}, Size{1280, 800}, Size{1920, 1080}, Size{1100, 825}}) {
    SCOPED_TRACE(testing::Message() << output.width << "x" << output.height);
    const Rect rect = PictureRect(output, Scaling::fitted);
    const std::vector<FilterTap> columns = SharpFilterTaps(rect.width, 640);
    const std::vector<FilterTap> rows = SharpFilterTaps(rect.height, 480);
    const auto shown = [](const FilterTap& tap) {
      return tap.weight < 128 ? tap.first : tap.second;
    };
    for (int c = 0; c < rect.width; ++c) {
      const Point p =
          WindowToPicture({rect.x + c, rect.y + c % rect.height}, output, output, Scaling::fitted);
      ASSERT_EQ(p.x, shown(columns[static_cast<std::size_t>(c)])) << c;
      ASSERT_EQ(p.y, shown(rows[static_cast<std::size_t>(c % rect.height)])) << c;
    }
  }
}

TEST(OutputSpanTest, CoversExactlyTheOutputThatReadsAnArea) {
  const int areas[][2] = {{0, 1}, {0, 640}, {1, 2}, {5, 9}, {100, 101}, {317, 480}, {638, 640}};
  for (const auto& [output, picture] : kSpans) {
    const std::vector<FilterTap> taps = SharpFilterTaps(output, picture);
    for (const auto& [first, end] : areas) {
      if (end > picture) continue;
      SCOPED_TRACE(testing::Message()
                   << picture << " to " << output << ", area " << first << "-" << end);
      const Span span = OutputSpan(taps, first, end);
      for (int c = 0; c < output; ++c) {
        const FilterTap& tap = taps[static_cast<std::size_t>(c)];
        const bool reads =
            (tap.first >= first && tap.first < end) || (tap.second >= first && tap.second < end);
        EXPECT_EQ(reads, c >= span.first && c < span.end) << c;
      }
    }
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
      {{800, 400}, {800, 400}, {799, 399}, {639, 479}},
      {{800, 400}, {800, 400}, {400, 200}, {321, 240}},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "window " << c.window.width << "x" << c.window.height
                                    << " point " << c.windowPoint.x << "," << c.windowPoint.y);
    Point p = WindowToPicture(c.windowPoint, c.window, c.output, Scaling::whole);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
  }
}

TEST(WindowToPictureTest, DegenerateOutputsStayInRange) {
  for (Size s : {Size{0, 0}, Size{1, 1}, Size{3, 700}, Size{-5, -5}}) {
    Point p = WindowToPicture(Point{50, 50}, s, s, Scaling::fitted);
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
      {{1366, 768}, {1366, 768}},   {{1100, 825}, {1100, 825}},
  };
  for (const Scaling scaling : {Scaling::whole, Scaling::fitted}) {
    for (const auto& [window, output] : layouts) {
      SCOPED_TRACE(testing::Message() << window.width << "x" << window.height << " fitted "
                                      << (scaling == Scaling::fitted));
      for (int y = 0; y < 480; y += 7) {
        for (int x = 0; x < 640; x += 13) {
          const Point there = PictureToWindow(Point{x, y}, window, output, scaling);
          const Point back = WindowToPicture(there, window, output, scaling);
          ASSERT_EQ(back.x, x);
          ASSERT_EQ(back.y, y);
        }
      }
      Point corner = PictureToWindow(Point{639, 479}, window, output, scaling);
      Point back = WindowToPicture(corner, window, output, scaling);
      EXPECT_EQ(back.x, 639);
      EXPECT_EQ(back.y, 479);
    }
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
