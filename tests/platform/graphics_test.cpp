// The rasteriser on small cases: edge and clip pixels, exact lines, rings that hold a
// flood fill, arcs that meet, images and the colour table.
#include "platform/graphics/graphics.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace platform {
namespace {

using Point = std::pair<int, int>;
using PointSet = std::set<Point>;

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDrawingState();
    ClearScreen();
  }

  static PointSet PixelsOfColour(int colour) {
    PointSet points;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (Screen()[y * kScreenWidth + x] == colour) points.insert({x, y});
      }
    }
    return points;
  }
  static PointSet PixelsNotZero() {
    PointSet points;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (Screen()[y * kScreenWidth + x] != 0) points.insert({x, y});
      }
    }
    return points;
  }
  // What the arc of the given angles puts on an empty screen.
  static PointSet ArcPixels(int x, int y, int start, int end, int rx, int ry) {
    ClearScreen();
    SetDrawingColour(15);
    DrawEllipticArc(x, y, start, end, rx, ry);
    return PixelsNotZero();
  }
};

TEST_F(GraphicsTest, PixelsReachEveryScreenEdgeAndNothingBeyond) {
  for (auto [x, y] : std::vector<Point>{{0, 0}, {639, 0}, {0, 479}, {639, 479}}) SetPixel(x, y, 9);
  for (auto [x, y] : std::vector<Point>{{-1, 0}, {640, 0}, {0, -1}, {0, 480}, {INT_MIN, INT_MAX}}) {
    SetPixel(x, y, 4);
  }
  EXPECT_EQ(PixelsNotZero(), (PointSet{{0, 0}, {639, 0}, {0, 479}, {639, 479}}));
  EXPECT_EQ(PixelAt(639, 479), 9);
  EXPECT_EQ(PixelAt(640, 0), 0);
  EXPECT_EQ(PixelAt(INT_MIN, INT_MIN), 0);
}

TEST_F(GraphicsTest, ViewportTranslatesAndClipsAtItsBorders) {
  SetDrawingArea(100, 100, 199, 149, true);
  SetPixel(0, 0, 1);
  SetPixel(99, 49, 2);
  SetPixel(100, 0, 3);  // one right of the viewport
  SetPixel(0, -1, 3);   // one above
  EXPECT_EQ(PixelsNotZero(), (PointSet{{100, 100}, {199, 149}}));
  EXPECT_EQ(PixelAt(99, 49), 2);

  SetDrawingColour(5);
  DrawLine(-50, 10, 300, 10);
  PointSet row;
  for (int x = 100; x <= 199; ++x) row.insert({x, 110});
  EXPECT_EQ(PixelsOfColour(5), row);

  SetDrawingArea(100, 100, 199, 149, false);
  SetPixel(100, 0, 6);
  SetPixel(-100, -100, 6);
  SetPixel(540, 380, 6);  // off the screen: still nothing
  EXPECT_EQ(PixelsOfColour(6), (PointSet{{200, 100}, {0, 0}}));
}

TEST_F(GraphicsTest, InvalidViewportIsIgnored) {
  SetDrawingArea(10, 20, 30, 40, true);
  for (auto v : std::vector<DrawingArea>{{-1, 0, 10, 10, true},
                                         {0, 0, 640, 10, true},
                                         {0, 0, 10, 480, true},
                                         {20, 0, 10, 10, true}}) {
    SetDrawingArea(v.left, v.top, v.right, v.bottom, v.clip);
  }
  const DrawingArea now = CurrentDrawingArea();
  EXPECT_EQ((std::vector<int>{now.left, now.top, now.right, now.bottom}),
            (std::vector<int>{10, 20, 30, 40}));
}

TEST_F(GraphicsTest, ClearViewportUsesBackgroundAndClearScreenResetsTheViewport) {
  SetBackgroundColour(3);
  SetDrawingArea(10, 10, 12, 11, true);
  ClearDrawingArea();
  EXPECT_EQ(PixelsOfColour(3),
            (PointSet{{10, 10}, {11, 10}, {12, 10}, {10, 11}, {11, 11}, {12, 11}}));
  SetBackgroundColour(0);
  ClearScreen();
  EXPECT_TRUE(PixelsNotZero().empty());
  const DrawingArea v = CurrentDrawingArea();
  EXPECT_EQ((std::vector<int>{v.left, v.top, v.right, v.bottom, v.clip}),
            (std::vector<int>{0, 0, 639, 479, 1}));
  EXPECT_EQ(MaxX(), 639);
  EXPECT_EQ(MaxY(), 479);
}

TEST_F(GraphicsTest, EveryWriteMovesTheGeneration) {
  std::uint64_t before = ScreenGeneration();
  SetPixel(1, 1, 1);
  EXPECT_GT(ScreenGeneration(), before);
  before = ScreenGeneration();
  DrawLine(0, 0, 5, 5);
  EXPECT_GT(ScreenGeneration(), before);
  before = ScreenGeneration();
  FillEnclosedArea(100, 100, 15);
  EXPECT_GT(ScreenGeneration(), before);
  before = ScreenGeneration();
  (void)PixelAt(3, 3);
  EXPECT_EQ(ScreenGeneration(), before);
}

TEST_F(GraphicsTest, LinesDrawBothEndsAndTheSamePixelsEitherWay) {
  struct Case {
    Point from, to;
    PointSet expected;
  };
  const std::vector<Case> cases = {
      {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {{3, 3}, {3, 3}, {{3, 3}}},
      {{2, 7}, {2, 4}, {{2, 4}, {2, 5}, {2, 6}, {2, 7}}},
      {{0, 5}, {2, 0}, {{0, 5}, {0, 4}, {1, 3}, {1, 2}, {2, 1}, {2, 0}}},
      {{4, 0}, {0, 4}, {{4, 0}, {3, 1}, {2, 2}, {1, 3}, {0, 4}}},
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      ClearScreen();
      const Point a = reversed ? c.to : c.from, b = reversed ? c.from : c.to;
      DrawLine(a.first, a.second, b.first, b.second);
      EXPECT_EQ(PixelsNotZero(), c.expected)
          << a.first << "," << a.second << " to " << b.first << "," << b.second;
    }
  }
}

// The clipped walk must give the pixels the whole line has on the screen.
TEST_F(GraphicsTest, ClippedLinesMatchTheWholeLine) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(-3000, 3000);
  for (int n = 0; n < 300; ++n) {
    const int x1 = coordinate(random), y1 = coordinate(random);
    const int x2 = coordinate(random), y2 = coordinate(random);
    PointSet expected;
    const long dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const bool steep = dy > dx;
    const long major = steep ? dy : dx, minor = steep ? dx : dy;
    // Walk from the lower end of the major axis; the minor offset is rounded, halves up.
    const bool flip = steep ? y1 > y2 : x1 > x2;
    const int sx = flip ? x2 : x1, sy = flip ? y2 : y1, ex = flip ? x1 : x2, ey = flip ? y1 : y2;
    for (long i = 0; i <= major; ++i) {
      const long offset = major == 0 ? 0 : (2 * i * minor + major) / (2 * major);
      const long px = steep ? sx + (ex >= sx ? offset : -offset) : sx + i;
      const long py = steep ? sy + i : sy + (ey >= sy ? offset : -offset);
      if (px >= 0 && px < kScreenWidth && py >= 0 && py < kScreenHeight) expected.insert({px, py});
    }
    ClearScreen();
    DrawLine(x1, y1, x2, y2);
    ASSERT_EQ(PixelsNotZero(), expected) << x1 << "," << y1 << " to " << x2 << "," << y2;
  }
}

TEST_F(GraphicsTest, HugeCoordinatesDrawOnlyTheVisiblePart) {
  DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  PointSet diagonal;
  for (int i = 0; i < kScreenHeight; ++i) diagonal.insert({i, i});
  EXPECT_EQ(PixelsNotZero(), diagonal);

  ClearScreen();
  DrawLine(INT_MIN, 0, INT_MAX, 0);
  EXPECT_EQ(PixelsOfColour(15).size(), 640u);

  // The step from column 0 to column 1 of this steep line falls exactly at row 0.
  ClearScreen();
  DrawLine(0, INT_MIN, 1, INT_MAX);
  PointSet column;
  for (int y = 0; y < kScreenHeight; ++y) column.insert({1, y});
  EXPECT_EQ(PixelsNotZero(), column);

  ClearScreen();
  SetDrawingArea(600, 400, 639, 479, false);
  DrawRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  DrawCircle(INT_MAX, INT_MAX, 5);
  DrawCircle(0, 0, INT_MAX);
  DrawCircle(0, 0, INT_MIN);
  DrawEllipticArc(INT_MIN, INT_MAX, INT_MIN, INT_MAX, 40000, 3);
  DrawArc(10, 10, INT_MAX, INT_MIN, 30000);
  DrawFilledEllipse(INT_MIN, 0, 10, 10);
  DrawFilledEllipse(0, 0, INT_MIN, INT_MAX);
  FillEnclosedArea(INT_MAX, INT_MIN, 3);
  std::vector<std::uint8_t> image;
  CaptureImage(INT_MIN, INT_MIN, INT_MIN + 5, INT_MIN + 5, image);
  PasteImage(INT_MAX, INT_MAX, image);
  PasteImage(INT_MIN, INT_MIN, image);
  EXPECT_TRUE(PixelsNotZero().empty());
}

// Random calls with extreme arguments: nothing may crash, overflow or leave a colour
// number above 15 (the sanitizer build checks the memory side).
TEST_F(GraphicsTest, ExtremeArgumentsInAnyPrimitiveAreHarmless) {
  const std::vector<int> extremes = {INT_MIN, INT_MIN + 1, -70000, -32768,      -1,
                                     0,       1,           320,    639,         640,
                                     32767,   65535,       65536,  INT_MAX - 1, INT_MAX};
  std::mt19937 random(11);
  auto pick = [&] {
    return random() % 2 ? extremes[random() % extremes.size()]
                        : static_cast<int>(random() % 700) - 30;
  };
  std::vector<std::uint8_t> image;
  for (int n = 0; n < 3000; ++n) {
    SetDrawingColour(pick());
    SetSolidFill(pick());
    if (n % 50 == 0) SetDrawingArea(pick(), pick(), pick(), pick(), random() % 2);
    switch (random() % 8) {
      case 0:
        DrawLine(pick(), pick(), pick(), pick());
        break;
      case 1:
        DrawRectangle(pick(), pick(), pick(), pick());
        break;
      case 2:
        DrawCircle(pick(), pick(), pick() % 5000);
        break;
      case 3:
        DrawEllipticArc(pick(), pick(), pick(), pick(), pick() % 3000, pick() % 3000);
        break;
      case 4:
        DrawFilledEllipse(pick(), pick(), pick() % 3000, pick() % 3000);
        break;
      case 5:
        FillEnclosedArea(pick(), pick(), pick());
        break;
      case 6:
        CaptureImage(pick(), pick(), pick(), pick(), image);
        break;
      default:
        PasteImage(pick(), pick(), image);
        break;
    }
  }
  for (std::uint8_t p : Screen()) ASSERT_LE(p, 15);
}

TEST_F(GraphicsTest, RectangleRunsThroughBothCorners) {
  DrawRectangle(2, 3, 5, 5);
  EXPECT_EQ(
      PixelsNotZero(),
      (PointSet{{2, 3}, {3, 3}, {4, 3}, {5, 3}, {2, 4}, {5, 4}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
}

TEST_F(GraphicsTest, CircleOfRadiusZeroIsItsCentreAndNegativeIsNothing) {
  DrawCircle(10, 10, 0);
  EXPECT_EQ(PixelsNotZero(), (PointSet{{10, 10}}));
  ClearScreen();
  DrawCircle(10, 10, -3);
  EXPECT_TRUE(PixelsNotZero().empty());
}

// A 4-connected fill seeded inside any ring stays inside it, and the ring is symmetric
// and within its radii.
TEST_F(GraphicsTest, FloodFillInsideEllipsesDoesNotLeak) {
  const std::vector<Point> radii = {{1, 1},   {2, 2},     {3, 3},  {7, 7},  {11, 11}, {15, 11},
                                    {16, 11}, {2, 3},     {30, 2}, {2, 30}, {100, 3}, {3, 100},
                                    {57, 57}, {200, 150}, {40, 1}, {1, 40}};
  const int cx = 320, cy = 240;
  for (auto [rx, ry] : radii) {
    ClearScreen();
    SetDrawingColour(6);
    DrawEllipticArc(cx, cy, 0, 360, rx, ry);
    const PointSet ring = PixelsOfColour(6);
    for (auto [x, y] : ring) {
      EXPECT_LE(std::abs(x - cx), rx);
      EXPECT_LE(std::abs(y - cy), ry);
      EXPECT_TRUE(ring.count({2 * cx - x, y}) && ring.count({x, 2 * cy - y}))
          << rx << "x" << ry << " not symmetric at " << x << "," << y;
    }
    SetSolidFill(10);
    FillEnclosedArea(cx, cy, 6);
    for (auto [x, y] : PixelsOfColour(10)) {
      ASSERT_TRUE(std::abs(x - cx) < rx && std::abs(y - cy) < ry)
          << "fill leaked out of " << rx << "x" << ry << " at " << x << "," << y;
    }
    EXPECT_EQ(PixelAt(0, 0), 0);
  }
}

TEST_F(GraphicsTest, FloodFillDoesNotPassDiagonalSteps) {
  SetDrawingColour(1);
  DrawLine(0, 0, 479, 479);
  SetSolidFill(2);
  FillEnclosedArea(5, 0, 1);  // above the diagonal
  EXPECT_EQ(PixelAt(0, 5), 0);
  EXPECT_EQ(PixelAt(639, 0), 2);
  EXPECT_EQ(PixelAt(478, 479), 0);
}

TEST_F(GraphicsTest, FloodFillPaintsThroughItsOwnColourUpToTheBorder) {
  SetBackgroundColour(7);
  ClearScreen();
  SetDrawingColour(3);
  DrawRectangle(100, 100, 200, 200);
  SetDrawingColour(9);
  DrawLine(0, 50, 639, 50);  // not a border: the fill runs over it
  SetSolidFill(7);
  SetPixel(300, 300, 4);
  FillEnclosedArea(1, 1, 3);
  EXPECT_EQ(PixelAt(300, 300), 7);
  EXPECT_EQ(PixelAt(10, 50), 7);
  EXPECT_EQ(PixelAt(100, 100), 3);

  // The inside of the rectangle is not connected to the seed.
  SetPixel(150, 150, 4);
  FillEnclosedArea(1, 1, 3);
  EXPECT_EQ(PixelAt(150, 150), 4);
}

TEST_F(GraphicsTest, FloodFillSeededOnTheBorderPaintsNothing) {
  SetDrawingColour(4);
  DrawCircle(50, 50, 10);
  SetSolidFill(2);
  const auto before = Screen();
  FillEnclosedArea(60, 50, 4);
  EXPECT_EQ(Screen(), before);
}

TEST_F(GraphicsTest, FloodFillStaysInTheClippedViewport) {
  SetDrawingArea(10, 20, 29, 39, true);
  SetSolidFill(12);
  FillEnclosedArea(5, 5, 15);
  PointSet box;
  for (int y = 20; y <= 39; ++y) {
    for (int x = 10; x <= 29; ++x) box.insert({x, y});
  }
  EXPECT_EQ(PixelsNotZero(), box);
  ClearScreen();
  SetDrawingArea(10, 20, 29, 39, true);
  FillEnclosedArea(25, 5, 15);  // seed outside the clip
  EXPECT_TRUE(PixelsNotZero().empty());
}

// The outlines of recently drawn radii are kept: an arc and a filled ellipse draw the same
// whether their outline is new, kept from the same figure, kept from a full circle of those
// radii, or made again after many other radii pushed it out.
TEST_F(GraphicsTest, FiguresDrawTheSameWhetherTheirRingIsKeptOrNot) {
  struct Figure {
    int rx, ry, start, end;
  };
  const std::vector<Figure> figures = {
      {9, 9, 30, 200}, {40, 13, 350, 10}, {13, 40, 0, 360}, {120, 90, 95, 94}, {3000, 2, 100, 300}};
  auto draw = [](const Figure& f, bool filled) {
    ClearScreen();
    if (filled) {
      DrawFilledEllipse(320, 240, f.rx, f.ry);
    } else {
      DrawEllipticArc(320, 240, f.start, f.end, f.rx, f.ry);
    }
    return Screen();
  };
  auto pushOut = [] {
    for (int r = 200; r < 240; ++r) DrawEllipticArc(320, 240, 10, 20, r, r + 1);
  };
  for (const Figure& f : figures) {
    for (bool filled : {false, true}) {
      pushOut();
      const ScreenPixels fresh = draw(f, filled);
      EXPECT_EQ(draw(f, filled), fresh) << f.rx << "x" << f.ry << " kept";
      pushOut();
      DrawCircle(0, 0, 0);
      DrawEllipticArc(320, 240, 0, 360, f.rx, f.ry);
      EXPECT_EQ(draw(f, filled), fresh) << f.rx << "x" << f.ry << " kept from a full circle";
    }
  }
}

TEST_F(GraphicsTest, ArcsLieOnTheirRingAndMeetAtSharedAngles) {
  const std::vector<Point> radii = {{10, 10}, {11, 11}, {5, 5},  {15, 11},
                                    {16, 11}, {2, 3},   {40, 17}};
  const std::vector<Point> splits = {{90, 270}, {270, 90}, {0, 180}, {55, 300},
                                     {75, 280}, {1, 359},  {45, 46}};
  for (auto [rx, ry] : radii) {
    const PointSet ring = ArcPixels(100, 100, 0, 360, rx, ry);
    for (auto [a, b] : splits) {
      const PointSet first = ArcPixels(100, 100, a, b, rx, ry);
      const PointSet second = ArcPixels(100, 100, b, a, rx, ry);
      PointSet both = first;
      both.insert(second.begin(), second.end());
      EXPECT_EQ(both, ring) << rx << "x" << ry << " split at " << a << " and " << b;
      PointSet shared;
      for (const Point& p : first) {
        if (second.count(p)) shared.insert(p);
      }
      EXPECT_GE(shared.size(), 1u) << rx << "x" << ry << " split at " << a << " and " << b;
      EXPECT_LE(shared.size(), 2u) << rx << "x" << ry << " split at " << a << " and " << b;
    }
  }
}

TEST_F(GraphicsTest, ArcAnglesRunCounterClockwiseThroughZero) {
  // A quarter from 0 to 90 is the upper right: x >= centre, y <= centre.
  for (auto [x, y] : ArcPixels(100, 100, 0, 90, 20, 20)) {
    EXPECT_GE(x, 100);
    EXPECT_LE(y, 100);
  }
  // 270 to 90 passes 0: the right half.
  const PointSet right = ArcPixels(100, 100, 270, 90, 20, 20);
  EXPECT_TRUE(right.count({120, 100}));
  EXPECT_FALSE(right.count({80, 100}));
  for (auto [x, y] : right) EXPECT_GE(x, 100);
  // Going round past 360 is the whole ring.
  EXPECT_EQ(ArcPixels(100, 100, 10, 370, 20, 20), ArcPixels(100, 100, 0, 360, 20, 20));
  // Flat ellipses are segments.
  EXPECT_EQ(
      ArcPixels(100, 100, 0, 360, 3, 0),
      (PointSet{{97, 100}, {98, 100}, {99, 100}, {100, 100}, {101, 100}, {102, 100}, {103, 100}}));
  EXPECT_EQ(ArcPixels(100, 100, 0, 90, 0, 2), (PointSet{{100, 98}, {100, 99}, {100, 100}}));
}

// The shadow of a peg: two arcs of different ellipses that meet near their ends and hold
// the flood fill of the crescent between them.
TEST_F(GraphicsTest, PegShadowCrescentHoldsItsFill) {
  for (auto [x, y] : std::vector<Point>{{100, 100}, {590, 210}, {480, 445}, {13, 13}}) {
    ClearScreen();
    SetDrawingColour(8);
    DrawEllipticArc(x, y, 280, 75, 15, 11);
    DrawEllipticArc(x, y, 300, 55, 11, 11);
    SetSolidFill(8);
    FillEnclosedArea(x + 13, y, 8);
    const PointSet painted = PixelsOfColour(8);
    EXPECT_GT(painted.size(), 40u);
    for (auto [px, py] : painted) {
      ASSERT_TRUE(px >= x && px <= x + 15 && py >= y - 11 && py <= y + 11)
          << "shadow fill leaked at " << px << "," << py << " for a peg at " << x << "," << y;
    }
  }
}

TEST_F(GraphicsTest, FilledEllipseHasFillInsideAndOutlineAround) {
  SetDrawingColour(2);
  SetSolidFill(9);
  DrawFilledEllipse(50, 50, 11, 11);
  const PointSet disc = PixelsNotZero();
  ClearScreen();
  SetDrawingColour(2);
  DrawCircle(50, 50, 11);
  const PointSet outline = PixelsOfColour(2);
  ClearScreen();
  SetDrawingColour(2);
  SetSolidFill(9);
  DrawFilledEllipse(50, 50, 11, 11);
  EXPECT_EQ(PixelsOfColour(2), outline);
  EXPECT_EQ(PixelAt(50, 50), 9);
  EXPECT_EQ(PixelAt(40, 50), 9);
  for (auto [x, y] : disc) EXPECT_LE((x - 50) * (x - 50) + (y - 50) * (y - 50), 12 * 12);
  // Filling the same ring from its centre paints exactly the filled ellipse's inside.
  ClearScreen();
  SetDrawingColour(2);
  DrawCircle(50, 50, 11);
  FillEnclosedArea(50, 50, 2);
  PointSet inside;
  for (const Point& p : disc) {
    if (!outline.count(p)) inside.insert(p);
  }
  EXPECT_EQ(PixelsOfColour(9), inside);
}

TEST_F(GraphicsTest, ImageSizesFollowTheFourPlaneLayout) {
  struct Case {
    int width, height;
    unsigned bytes;
  };
  for (const Case& c : std::vector<Case>{{1, 1, 10},
                                         {8, 1, 10},
                                         {9, 1, 14},
                                         {341, 1, 178},
                                         {341, 401, 0},  // 68,978 bytes: too large
                                         {53, 201, 6 + 4 * 7 * 201},
                                         {8, 16382, 65534},
                                         {8, 16383, 0},
                                         {640, 204, 65286},
                                         {640, 205, 0}}) {
    EXPECT_EQ(ImageByteCount(10, 20, 10 + c.width - 1, 20 + c.height - 1), c.bytes)
        << c.width << "x" << c.height;
    std::vector<std::uint8_t> image{1, 2, 3};
    CaptureImage(0, 0, c.width - 1, c.height - 1, image);
    EXPECT_EQ(image.size(), c.bytes);
  }
  EXPECT_EQ(ImageByteCount(0, 0, INT_MAX, INT_MAX), 0u);
  EXPECT_EQ(ImageByteCount(INT_MIN, 0, INT_MAX, 0), 0u);
}

TEST_F(GraphicsTest, ImagesRoundTripAndClipWhenPut) {
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) SetPixel(x, y, (x * 7 + y * 3) % 16);
  }
  std::vector<std::uint8_t> image;
  CaptureImage(3, 2, 15, 8, image);  // 13 x 7: not a whole number of bytes per plane
  ASSERT_EQ(image.size(), ImageByteCount(3, 2, 15, 8));
  PasteImage(300, 200, image);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 13; ++x) ASSERT_EQ(PixelAt(300 + x, 200 + y), PixelAt(3 + x, 2 + y));
  }
  EXPECT_EQ(PixelAt(313, 200), 0);
  EXPECT_EQ(PixelAt(300, 207), 0);

  // Put across a clipped viewport's corner: only the part inside changes.
  SetDrawingArea(400, 300, 405, 303, true);
  PasteImage(-5, -3, image);
  SetDrawingArea(0, 0, 639, 479, true);
  for (int y = 297; y <= 310; ++y) {
    for (int x = 390; x <= 420; ++x) {
      const bool inside = x >= 400 && x <= 405 && y >= 300 && y <= 303;
      const int expected =
          inside && x - 395 < 13 && y - 297 < 7 ? PixelAt(3 + x - 395, 2 + y - 297) : 0;
      ASSERT_EQ(PixelAt(x, y), expected) << x << "," << y;
    }
  }

  // Put at the screen's bottom-right corner: clipped to the screen.
  PasteImage(635, 476, image);
  EXPECT_EQ(PixelAt(639, 479), PixelAt(3 + 4, 2 + 3));
}

TEST_F(GraphicsTest, MalformedImagesDrawNothing) {
  SetPixel(0, 0, 5);
  std::vector<std::uint8_t> good;
  CaptureImage(0, 0, 9, 1, good);
  ASSERT_EQ(good.size(), 6u + 4 * 2 * 2);
  std::vector<std::vector<std::uint8_t>> bad = {{}, {1, 0, 1, 0, 0}, good, good, good, good};
  bad[2].pop_back();    // short
  bad[3].push_back(0);  // long
  bad[4][0] = 0;        // width 0
  bad[4][1] = 0;
  bad[5][2] = 0xFF;  // height that does not match the size
  const auto before = Screen();
  for (const auto& image : bad) PasteImage(100, 100, image);
  EXPECT_EQ(Screen(), before);
  PasteImage(100, 100, good);
  EXPECT_EQ(PixelAt(100, 100), 5);
}

TEST_F(GraphicsTest, StandardColourTableShowsTheDefaultRegisters) {
  LoadColourRegister(20, 1, 2, 3);
  ShowRegisterForNumber(0, 63);
  ResetColourTable();
  using C = std::array<std::uint8_t, 3>;
  EXPECT_EQ(ColourComponents(0), (C{0, 0, 0}));
  EXPECT_EQ(ColourComponents(6), (C{42, 21, 0}));  // brown, register 20
  EXPECT_EQ(ColourComponents(3), (C{0, 42, 42}));
  EXPECT_EQ(ColourComponents(5), (C{42, 0, 42}));
  EXPECT_EQ(ColourComponents(13), (C{63, 21, 63}));
  EXPECT_EQ(ColourComponents(11), (C{21, 63, 63}));
  // Registers and numbers out of range change nothing.
  LoadColourRegister(64, 9, 9, 9);
  LoadColourRegister(-1, 9, 9, 9);
  ShowRegisterForNumber(16, 0);
  ShowRegisterForNumber(1, 64);
  EXPECT_EQ(ColourComponents(1), (C{0, 0, 42}));
}

TEST_F(GraphicsTest, ResetDrawingStateRestoresTheDefaults) {
  SetDrawingColour(3);
  SetSolidFill(4);
  SetBackgroundColour(5);
  SelectFont(kGothicFont, 9);
  AlignText(kCentreText, kCentreTextVertically);
  SetDrawingArea(1, 1, 5, 5, false);
  ResetDrawingState();
  EXPECT_EQ(DrawingColour(), 15);
  EXPECT_EQ(FillColour(), 15);
  EXPECT_EQ(BackgroundColour(), 0);
  EXPECT_EQ(TextFont(), kBitmapFont);
  EXPECT_EQ(TextSize(), 1);
  EXPECT_EQ(TextHorizontalJustify(), kLeftText);
  EXPECT_EQ(TextVerticalJustify(), kTopText);
  EXPECT_EQ(CurrentDrawingArea().right, 639);
  EXPECT_TRUE(CurrentDrawingArea().clip);
}

}  // namespace
}  // namespace platform
