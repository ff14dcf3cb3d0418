#include "ui/pegs.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/graphics.h"
#include "support/headless_fixture.h"

namespace {

class PegsTest : public testsupport::HeadlessFixture {
 protected:
  static void PaintScreen(int colour) {
    platform::SetBackgroundColour(colour);
    platform::ClearScreen();
    platform::SetBackgroundColour(0);
  }

  static std::vector<std::size_t> PixelsOfColour(int colour) {
    std::vector<std::size_t> found;
    const platform::ScreenPixels& screen = platform::Screen();
    for (std::size_t i = 0; i < screen.size(); ++i) {
      if (screen[i] == colour) found.push_back(i);
    }
    return found;
  }
};

struct PegColourCase {
  int colour, highlight;
};

constexpr PegColourCase kPegColours[] = {{1, 9}, {2, 13}, {4, 12}, {5, 8}, {14, 15}, {15, 14}};

TEST_F(PegsTest, PegBodyAndHighlightInEachColour) {
  for (const PegColourCase& c : kPegColours) {
    SCOPED_TRACE(c.colour);
    PaintScreen(7);
    ui::DrawHole(200, 200);
    ui::DrawPeg(200, 200, c.colour);
    EXPECT_EQ(Pixel(196, 200), c.highlight) << "highlight centre";
    EXPECT_EQ(Pixel(196, 202), c.highlight) << "highlight ellipse";
    EXPECT_EQ(Pixel(201, 203), c.highlight) << "highlight dot";
    EXPECT_EQ(Pixel(200, 200), c.colour);
    EXPECT_EQ(Pixel(205, 200), c.colour);
    EXPECT_EQ(Pixel(200, 191), c.colour);
    EXPECT_EQ(Pixel(189, 200), c.colour) << "disc edge";
    EXPECT_EQ(Pixel(211, 200), c.colour) << "disc edge";
    EXPECT_EQ(Pixel(213, 200), 8) << "shadow";
  }
}

// On bare background the shadow fill must stay in the crescent between the two arcs.
TEST_F(PegsTest, ShadowFillStaysInsideTheCrescent) {
  for (const PegColourCase& c : kPegColours) {
    SCOPED_TRACE(c.colour);
    PaintScreen(7);
    ui::DrawPeg(300, 200, c.colour);
    for (int y = 0; y < platform::kScreenHeight; ++y) {
      for (int x = 0; x < platform::kScreenWidth; ++x) {
        const bool inPegBox = x >= 289 && x <= 315 && y >= 189 && y <= 211;
        if (!inPegBox) {
          ASSERT_EQ(Pixel(x, y), 7) << x << ", " << y;
        }
      }
    }
    if (c.colour == 5) continue;  // its highlight is dark grey too
    int shadow = 0;
    for (int y = 189; y <= 211; ++y) {
      for (int x = 289; x <= 315; ++x) {
        if (Pixel(x, y) != 8) continue;
        ++shadow;
        const int dx = x - 300, dy = y - 200;
        EXPECT_GT(dx, 0) << x << ", " << y;
        EXPECT_GT(dx * dx + dy * dy, 100) << x << ", " << y;
      }
    }
    EXPECT_GT(shadow, 20);
    EXPECT_EQ(Pixel(316, 200), 7);
    EXPECT_EQ(Pixel(288, 200), 7);
  }
}

// A peg over a peg keeps the shadow (its seed is already the border colour), so any
// sequence of pegs in one place looks like the last one drawn alone.
TEST_F(PegsTest, PegOverPegKeepsTheShadowAndShowsTheLastColour) {
  PaintScreen(7);
  ui::DrawHole(200, 200);
  ui::DrawPeg(200, 200, 1);
  const std::vector<std::size_t> shadow = PixelsOfColour(8);
  ASSERT_FALSE(shadow.empty());
  ui::DrawPeg(200, 200, 4);
  EXPECT_EQ(PixelsOfColour(8), shadow);
  EXPECT_EQ(Pixel(200, 200), 4);
  EXPECT_EQ(Pixel(196, 200), 12);
  for (const int colour : {14, 2, 15, 14}) ui::DrawPeg(200, 200, colour);
  const platform::ScreenPixels layered = platform::Screen();

  PaintScreen(7);
  ui::DrawHole(200, 200);
  ui::DrawPeg(200, 200, 14);
  EXPECT_EQ(platform::Screen(), layered);
}

TEST_F(PegsTest, CodeThatIsNoPegColourDrawsNothing) {
  platform::ShowPointer();
  PaintScreen(7);
  ui::DrawHole(200, 200);
  const platform::ScreenPixels before = platform::Screen();
  for (const int code : {-1, 0, 3, 6, 7, 8, 9, 10, 11, 12, 13, 16, 21}) {
    ui::DrawPeg(200, 200, code);
    EXPECT_EQ(platform::Screen(), before) << code;
    EXPECT_TRUE(platform::PointerShown()) << code;
  }
}

struct RingPixel {
  int dx, dy, colour;
  const char* where;
};

constexpr RingPixel kHolePixels[] = {
    {0, 0, 0, "centre"},
    {7, 0, 0, "black centre edge"},
    {-7, 0, 0, "black centre edge"},
    {8, 0, 7, "background"},
    {-8, 0, 7, "background"},
    {9, 0, 10, "inner edge right"},
    {-9, 0, 11, "inner edge left"},
    {10, 0, 0, "ring"},
    {-10, 0, 0, "ring"},
    {11, 0, 11, "outer edge right"},
    {-11, 0, 10, "outer edge left"},
    {12, 0, 7, "outside"},
    {-12, 0, 7, "outside"},
};

TEST_F(PegsTest, HoleRadiiAndRedrawChangesNothing) {
  PaintScreen(7);
  ui::DrawHole(200, 200);
  for (const RingPixel& p : kHolePixels) {
    EXPECT_EQ(Pixel(200 + p.dx, 200 + p.dy), p.colour) << p.where << " at dx " << p.dx;
  }
  const platform::ScreenPixels once = platform::Screen();
  ui::DrawHole(200, 200);
  EXPECT_EQ(platform::Screen(), once);
}

constexpr RingPixel kKeyHolePixels[] = {
    {0, 0, 0, "centre"},
    {2, 0, 0, "black centre edge"},
    {3, 0, 7, "background"},
    {4, 0, 10, "inner edge right"},
    {-4, 0, 11, "inner edge left"},
    {5, 0, 0, "ring"},
    {6, 0, 11, "outer edge right"},
    {-6, 0, 10, "outer edge left"},
    {7, 0, 7, "outside"},
};

TEST_F(PegsTest, KeyHoleRadii) {
  PaintScreen(7);
  ui::DrawKeyHole(100, 100);
  for (const RingPixel& p : kKeyHolePixels) {
    EXPECT_EQ(Pixel(100 + p.dx, 100 + p.dy), p.colour) << p.where << " at dx " << p.dx;
  }
}

struct KeyPinCase {
  void (*draw)(int, int);
  int body, glint;
};

// A pin over a key hole replaces its black circle and centre; the outer edge at radius 6
// stays.
TEST_F(PegsTest, KeyPinsOverKeyHolesKeepTheOuterEdge) {
  for (const KeyPinCase& c :
       {KeyPinCase{ui::DrawBlackKeyPin, 5, 15}, KeyPinCase{ui::DrawWhiteKeyPin, 15, 7}}) {
    SCOPED_TRACE(c.body);
    PaintScreen(7);
    ui::DrawKeyHole(100, 100);
    const platform::ScreenPixels hole = platform::Screen();
    platform::SetDrawingColour(12);
    c.draw(100, 100);

    EXPECT_EQ(platform::DrawingColour(), 0);
    EXPECT_EQ(Pixel(100, 100), c.body);
    EXPECT_EQ(Pixel(102, 100), c.body);
    EXPECT_EQ(Pixel(104, 100), c.body) << "covers the inner edge";
    EXPECT_EQ(Pixel(96, 100), c.body) << "covers the inner edge";
    EXPECT_EQ(Pixel(105, 100), 6);
    EXPECT_EQ(Pixel(95, 100), 6);
    EXPECT_EQ(Pixel(100, 101), c.glint);
    EXPECT_EQ(Pixel(98, 99), c.glint);
    EXPECT_EQ(Pixel(97, 100), c.glint);
    EXPECT_EQ(Pixel(106, 100), 11);
    EXPECT_EQ(Pixel(94, 100), 10);
    for (int y = 90; y <= 110; ++y) {
      for (int x = 90; x <= 110; ++x) {
        const int dx = x - 100, dy = y - 100;
        if (dx * dx + dy * dy <= 32) continue;
        const std::size_t i = static_cast<std::size_t>(y) * platform::kScreenWidth + x;
        ASSERT_EQ(platform::Screen()[i], hole[i]) << x << ", " << y;
      }
    }
  }
}

TEST_F(PegsTest, CoveredPegCapShadowAndHighlight) {
  PaintScreen(7);
  ui::DrawHole(200, 200);
  ui::DrawCoveredPeg(200, 200);
  const RingPixel expected[] = {
      {0, 0, 10, "cap"},           {6, 0, 10, "cap"},        {0, -10, 10, "cap"},
      {11, 0, 6, "rim right"},     {-11, 0, 6, "rim left"},  {12, 0, 8, "shadow"},
      {14, 0, 8, "shadow"},        {16, 0, 8, "shadow"},     {17, 0, 7, "outside"},
      {-4, 0, 11, "highlight"},    {-4, 2, 11, "highlight"}, {1, 3, 11, "highlight dot"},
      {-12, 0, 7, "outside left"},
  };
  for (const RingPixel& p : expected) {
    EXPECT_EQ(Pixel(200 + p.dx, 200 + p.dy), p.colour) << p.where << " at " << p.dx << ", " << p.dy;
  }
}

}  // namespace
