// Text on the screen: bitmap glyphs where the table puts them, justification about the
// point, the stroked sizes, and the layout the game's titles rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/graphics/cp437.h"
#include "platform/graphics/font_data.h"
#include "platform/graphics/graphics.h"

namespace platform {
namespace {

struct Box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  bool empty() const { return left > right; }
};

// The rectangle around every pixel that is not `background`.
Box InkBox(int background = 0) {
  Box box;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (Screen()[y * kScreenWidth + x] == background) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

std::string AllCodes() {
  std::string text;
  for (int c = 0; c < 256; ++c) text.push_back(static_cast<char>(c));
  return text;
}

class GraphicsTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDrawingState();
    ClearScreen();
  }
};

TEST_F(GraphicsTextTest, EveryBitmapGlyphLandsInItsCellAndNothingElse) {
  SelectFont(kBitmapFont, 1);
  AlignText(kLeftText, kTopText);
  SetBackgroundColour(3);
  for (int c = 0; c < 256; ++c) {
    ClearScreen();
    SetDrawingColour(12);
    DrawText(100, 50, std::string(1, static_cast<char>(c)));
    for (int y = 40; y < 70; ++y) {
      for (int x = 90; x < 120; ++x) {
        const int row = y - 50, column = x - 100;
        const bool inCell = row >= 0 && row < 8 && column >= 0 && column < 8;
        const bool set = inCell && (fonts::kBitmapGlyphs[c][row] & (0x80 >> column));
        ASSERT_EQ(PixelAt(x, y), set ? 12 : 3) << "code " << c << " at " << column << "," << row;
      }
    }
  }
}

TEST_F(GraphicsTextTest, BitmapJustificationPlacesTheCellsAboutThePoint) {
  struct Case {
    int horizontal, vertical;
    int left, top;  // of the first cell, for "███" drawn at (200, 100)
  };
  for (const Case& c : std::vector<Case>{{kLeftText, kTopText, 200, 100},
                                         {kLeftText, kCentreTextVertically, 200, 96},
                                         {kLeftText, kBottomText, 200, 93},
                                         {kCentreText, kTopText, 188, 100},
                                         {kRightText, kCentreTextVertically, 176, 96}}) {
    ClearScreen();
    AlignText(c.horizontal, c.vertical);
    DrawText(200, 100, "\xDB\xDB\xDB");
    const Box box = InkBox();
    EXPECT_EQ((std::vector<int>{box.left, box.top, box.right, box.bottom}),
              (std::vector<int>{c.left, c.top, c.left + 23, c.top + 7}))
        << "justification " << c.horizontal << "," << c.vertical;
  }
  SelectFont(kBitmapFont, 0);
  EXPECT_EQ(MeasureTextWidth("abc"), 24);
  EXPECT_EQ(MeasureTextHeight("abc"), 8);
}

TEST_F(GraphicsTextTest, BitmapSizesZeroAndOneArePlainAndLargerSizesScale) {
  AlignText(kLeftText, kTopText);
  SelectFont(kBitmapFont, 0);
  DrawText(10, 10, "Kolorix \x84\x94\x81\xE1");
  const ScreenPixels sizeZero = Screen();
  ClearScreen();
  SelectFont(kBitmapFont, 1);
  DrawText(10, 10, "Kolorix \x84\x94\x81\xE1");
  EXPECT_EQ(Screen(), sizeZero);

  ClearScreen();
  SelectFont(kBitmapFont, 3);
  DrawText(0, 0, "A");
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      const bool set = fonts::kBitmapGlyphs['A'][y / 3] & (0x80 >> (x / 3));
      ASSERT_EQ(PixelAt(x, y), set ? 15 : 0) << x << "," << y;
    }
  }
  EXPECT_EQ(MeasureTextWidth("AB"), 48);
}

TEST_F(GraphicsTextTest, TextIsClippedToTheViewport) {
  SetDrawingArea(100, 100, 103, 103, true);
  AlignText(kLeftText, kTopText);
  DrawText(-2, -2, "\xDB\xDB");
  const Box box = InkBox();
  EXPECT_EQ((std::vector<int>{box.left, box.top, box.right, box.bottom}),
            (std::vector<int>{100, 100, 103, 103}));
}

// Every code in every font and size, anywhere, stays on the screen and draws only in the
// drawing colour.
TEST_F(GraphicsTextTest, EveryCodeIsDrawableInEveryFontAndSize) {
  const std::string codes = AllCodes();
  SetBackgroundColour(7);
  for (int font : {0, 1, 4, 2, 3}) {
    for (int size : {INT_MIN, -1, 0, 1, 2, 4, 5, 9, 10, 11, INT_MAX}) {
      ClearScreen();
      SelectFont(font, size);
      SetDrawingColour(9);
      for (int h : {0, 1, 2}) {
        for (int v : {0, 1, 2}) {
          AlignText(h, v);
          for (int x : {INT_MIN, -100, 0, 320, 639, INT_MAX}) {
            for (int y : {INT_MIN, 0, 240, 479, INT_MAX}) DrawText(x, y, codes);
          }
        }
      }
      for (std::uint8_t p : Screen()) ASSERT_TRUE(p == 7 || p == 9) << font << " size " << size;
    }
  }
}

TEST_F(GraphicsTextTest, StrokedGlyphsStayInsideTheirScaledOutline) {
  AlignText(kLeftText, kBottomText);
  for (int font : {kTriplexFont, kGothicFont}) {
    const fonts::StrokeFont& data = font == kTriplexFont ? fonts::kTriplex : fonts::kGothic;
    for (int size : {4, 5, 9}) {
      SelectFont(font, size);
      const double scale = MeasureTextHeight("A") / static_cast<double>(data.capHeight);
      for (int c = 0; c < 256; ++c) {
        const fonts::StrokeGlyph& glyph = data.glyphs[c];
        if (glyph.advance == 0 || glyph.pointCount == 0) continue;
        int minY = 0, maxY = 0, maxX = 0;
        for (int i = 0; i < glyph.pointCount; ++i) {
          const fonts::StrokePoint& p = data.points[glyph.firstPoint + i];
          if (p.x == fonts::kPenUp) continue;
          minY = std::min<int>(minY, p.y);
          maxY = std::max<int>(maxY, p.y);
          maxX = std::max<int>(maxX, p.x);
        }
        ClearScreen();
        DrawText(200, 240, std::string(1, static_cast<char>(c)));  // baseline at 240
        const Box box = InkBox();
        ASSERT_FALSE(box.empty()) << "font " << font << " code " << c;
        EXPECT_GE(box.left, 200) << "font " << font << " code " << c;
        EXPECT_LE(box.right, 200 + maxX * scale + 1) << "font " << font << " code " << c;
        EXPECT_GE(box.top, 240 + minY * scale - 1) << "font " << font << " code " << c;
        EXPECT_LE(box.bottom, 240 + maxY * scale + 1) << "font " << font << " code " << c;
      }
    }
  }
}

TEST_F(GraphicsTextTest, StrokedSizesFollowTheScaleTable) {
  struct Case {
    int size, capPixels;
  };
  for (int font : {kTriplexFont, kGothicFont}) {
    for (const Case& c : std::vector<Case>{{1, 6}, {4, 12}, {5, 16}, {9, 36}, {10, 48}}) {
      SelectFont(font, c.size);
      EXPECT_EQ(MeasureTextHeight("Kolorix"), c.capPixels) << "font " << font << " size " << c.size;
    }
    SelectFont(font, 4);
    const int designWidth = MeasureTextWidth("Hall of Fame");
    SelectFont(font, 9);
    EXPECT_NEAR(MeasureTextWidth("Hall of Fame"), 3 * designWidth, 2);
  }
}

TEST_F(GraphicsTextTest, StrokedJustificationCentresTheCapitalsOnThePoint) {
  SelectFont(kTriplexFont, 5);
  AlignText(kCentreText, kCentreTextVertically);
  DrawText(320, 200, "HIH");  // capitals only: the ink is the capital box
  const Box box = InkBox();
  EXPECT_NEAR((box.top + box.bottom) / 2.0, 200, 1);
  EXPECT_NEAR((box.left + box.right) / 2.0, 320, 2);
  EXPECT_EQ(box.bottom - box.top, MeasureTextHeight("HIH"));

  ClearScreen();
  AlignText(kRightText, kTopText);
  DrawText(320, 200, "HIH");
  EXPECT_EQ(InkBox().top, 200);
  EXPECT_LE(InkBox().right, 320);
  EXPECT_GE(InkBox().right, 320 - 3);
}

// An embossed label: the text at (x + 1, y + 1), (x - 1, y - 1) and (x, y).
Box LabelBox(int font, int size, int x, int y, const std::string& text,
             DrawingArea window = {0, 0, 639, 479, true}) {
  ClearScreen();
  SetDrawingArea(window.left, window.top, window.right, window.bottom, window.clip);
  SelectFont(font, size);
  AlignText(kLeftText, kCentreTextVertically);
  for (int d : {1, -1, 0}) DrawText(x + d, y + d, text);
  return InkBox();
}

TEST_F(GraphicsTextTest, TitlesFitTheScreensTheyAreDrawnOn) {
  // The instructions heading, above the frame whose outer line is at y = 27.
  Box box = LabelBox(kGothicFont, 4, 90, 8, "Kolorix v1.1 - Anleitung");
  EXPECT_GE(box.top, 0);
  EXPECT_LT(box.bottom, 27);
  EXPECT_GT(box.left, 77);  // right of the "Weiter" button

  // The main screen's title: below the frame (rows 27 to 29), above the board at 120,
  // right of the "Fames" button (x 5 to 80).
  box = LabelBox(kGothicFont, 9, 90, 50, "Kolorix");
  EXPECT_GE(box.top, 29);
  EXPECT_LT(box.bottom, 120);
  EXPECT_GT(box.left, 80);
  EXPECT_LT(box.right, 410);  // left of the "Trainer" button's column

  // "Hall of Fame" inside the top of its window (150, 30) to (490, 430), clear of the
  // pegs at the window's top corners (x 2 to 28 and 314 to 340 of the window).
  box = LabelBox(kGothicFont, 5, 50, 20, "Hall of Fame", {150, 30, 490, 430, true});
  EXPECT_GE(box.top, 30);
  EXPECT_GT(box.left, 150 + 28);
  EXPECT_LT(box.right, 150 + 314);
  EXPECT_LT(box.bottom, 30 + 60);  // above the column headings at y = 70

  // The intro line, inside the screen's frame.
  box = LabelBox(kTriplexFont, 5, 110, 60, ToCp437("Wendrath präsentiert :"));
  EXPECT_GT(box.top, 3);
  EXPECT_LT(box.right, 636);
}

}  // namespace
}  // namespace platform
