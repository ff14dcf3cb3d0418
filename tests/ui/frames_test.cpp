#include "ui/frames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "platform/graphics/graphics.h"
#include "support/headless_fixture.h"

namespace {

constexpr std::uint8_t kFullBlock = 219;

class FramesTest : public testsupport::HeadlessFixture {
 protected:
  void SetUp() override {
    HeadlessFixture::SetUp();
    ui::panelHasText = 0;
  }

  static void PaintScreen(int colour) {
    platform::SetBackgroundColour(colour);
    platform::ClearScreen();
    platform::SetBackgroundColour(0);
  }
};

struct PixelCase {
  int x, y, colour;
  const char* where;
};

// The main screen's panel frame, on the light grey background.
constexpr PixelCase kPanelFrame[] = {
    {10, 365, 10, "outer top-left corner"},
    {200, 365, 10, "outer top"},
    {315, 365, 11, "outer top-right: the pale right edge is drawn later"},
    {10, 400, 10, "outer left"},
    {10, 472, 10, "outer bottom-left: the pale bottom edge stops at x1 + 1"},
    {11, 472, 11, "outer bottom, first pale pixel"},
    {200, 472, 11, "outer bottom"},
    {315, 400, 11, "outer right"},
    {315, 472, 11, "outer bottom-right corner"},
    {11, 366, 0, "groove top-left"},
    {200, 366, 0, "groove top"},
    {314, 366, 0, "groove top-right"},
    {11, 471, 0, "groove bottom-left"},
    {314, 471, 0, "groove bottom-right"},
    {12, 367, 11, "inner top-left"},
    {200, 367, 11, "inner top"},
    {313, 367, 11, "inner top-right: the pale top edge wins"},
    {12, 400, 11, "inner left"},
    {12, 470, 11, "inner bottom-left: the pale left edge wins"},
    {200, 470, 10, "inner bottom"},
    {313, 400, 10, "inner right"},
    {313, 470, 10, "inner bottom-right"},
    {13, 368, 7, "inside the frame"},
    {9, 400, 7, "left of the frame"},
    {316, 400, 7, "right of the frame"},
    {200, 364, 7, "above the frame"},
    {200, 473, 7, "below the frame"},
};

TEST_F(FramesTest, FrameOutlinesAndGrooveAtTheirPixels) {
  PaintScreen(7);
  ui::DrawFrame(10, 365, 313, 470);
  for (const PixelCase& c : kPanelFrame) {
    EXPECT_EQ(Pixel(c.x, c.y), c.colour) << c.where << " (" << c.x << ", " << c.y << ")";
  }
}

// The etched frame is the same picture except on the groove, which keeps what lay there.
TEST_F(FramesTest, EtchedFrameDiffersFromFrameOnlyInTheGroove) {
  PaintScreen(3);
  ui::DrawFrame(40, 50, 120, 90);
  const platform::ScreenPixels framed = platform::Screen();
  PaintScreen(3);
  ui::DrawEtchedFrame(40, 50, 120, 90);
  const platform::ScreenPixels& etched = platform::Screen();

  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * platform::kScreenWidth + x;
      const bool onGroove = (x >= 41 && x <= 121 && (y == 51 || y == 91)) ||
                            (y >= 51 && y <= 91 && (x == 41 || x == 121));
      if (onGroove) {
        ASSERT_EQ(framed[i], 0) << x << ", " << y;
        ASSERT_EQ(etched[i], 3) << x << ", " << y;
      } else {
        ASSERT_EQ(framed[i], etched[i]) << x << ", " << y;
      }
    }
  }
}

// The set of pixels a text covers, found by drawing it alone.
std::set<std::pair<int, int>> GlyphPixels(int x, int y, std::string_view text) {
  platform::SetBackgroundColour(0);
  platform::ClearScreen();
  platform::SetDrawingColour(15);
  platform::AlignText(platform::kLeftText, platform::kCentreTextVertically);
  platform::DrawText(x, y, text);
  std::set<std::pair<int, int>> pixels;
  for (int py = 0; py < platform::kScreenHeight; ++py) {
    for (int px = 0; px < platform::kScreenWidth; ++px) {
      if (platform::Screen()[static_cast<std::size_t>(py) * platform::kScreenWidth + px] == 15) {
        pixels.insert({px, py});
      }
    }
  }
  return pixels;
}

// Black text over a mid grey copy one pixel up-left over a pale copy one pixel down-right.
TEST_F(FramesTest, LabelLayersPaleThenMidGreyThenBlack) {
  for (const int font : {platform::kBitmapFont, platform::kGothicFont}) {
    SCOPED_TRACE(font);
    platform::SelectFont(font, font == platform::kBitmapFont ? 1 : 4);
    const auto glyph = GlyphPixels(100, 200, "Farbe");
    ASSERT_FALSE(glyph.empty());

    PaintScreen(7);
    platform::AlignText(platform::kCentreText, platform::kTopText);
    ui::DrawLabel(100, 200, "Farbe");

    for (int y = 150; y < 250; ++y) {
      for (int x = 50; x < 250; ++x) {
        int expected = 7;
        if (glyph.count({x, y})) {
          expected = 0;
        } else if (glyph.count({x + 1, y + 1})) {
          expected = 10;
        } else if (glyph.count({x - 1, y - 1})) {
          expected = 11;
        }
        ASSERT_EQ(Pixel(x, y), expected) << x << ", " << y;
      }
    }
    EXPECT_EQ(platform::DrawingColour(), 0);
    EXPECT_EQ(platform::TextHorizontalJustify(), platform::kLeftText);
    EXPECT_EQ(platform::TextVerticalJustify(), platform::kCentreTextVertically);
  }
}

TEST_F(FramesTest, ClearMessagePanelBlanksExactlyItsArea) {
  PaintScreen(7);
  platform::ShowPointer();
  platform::SetDrawingArea(100, 100, 200, 200, true);
  ui::ClearMessagePanel();

  for (int y = 360; y < 476; ++y) {
    for (int x = 0; x < 330; ++x) {
      const bool inside = x >= 14 && x <= 311 && y >= 370 && y <= 466;
      ASSERT_EQ(Pixel(x, y), inside ? 0 : 7) << x << ", " << y;
    }
  }
  testsupport::ExpectDrawingArea(0, 0, 639, 479, false);
  EXPECT_TRUE(platform::PointerShown());
}

// Line k of a message has its vertical centre at 366 + 12 k; a full block is 8 x 8.
TEST_F(FramesTest, MessageLinesStandAtTheirCentres) {
  platform::SelectFont(platform::kBitmapFont, 1);
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE(k);
    PaintScreen(0);
    ui::MessageLines lines;
    lines[k - 1] = std::string(1, static_cast<char>(kFullBlock));
    ui::ShowMessage(lines);
    const int centre = 366 + 12 * k;
    EXPECT_EQ(Pixel(17, centre), 15);
    EXPECT_EQ(Pixel(24, centre), 15);
    EXPECT_EQ(Pixel(16, centre), 0);
    EXPECT_EQ(Pixel(25, centre), 0);
    EXPECT_EQ(Pixel(20, centre - 6), 0);
    EXPECT_EQ(Pixel(20, centre + 6), 0);
  }
}

TEST_F(FramesTest, MessageOf37CharactersOverrunsThePanelByOnePixel) {
  platform::SelectFont(platform::kBitmapFont, 1);
  PaintScreen(7);
  ui::ClearMessagePanel();
  ui::MessageLines lines;
  lines[0] = std::string(37, static_cast<char>(kFullBlock));
  lines[1] = std::string(40, static_cast<char>(kFullBlock));
  ui::ShowMessage(lines);

  EXPECT_EQ(Pixel(17, 378), 15);
  EXPECT_EQ(Pixel(311, 378), 15);
  EXPECT_EQ(Pixel(312, 378), 15) << "one pixel right of the blanked area";
  EXPECT_EQ(Pixel(313, 378), 7);
  EXPECT_EQ(Pixel(336, 390), 15) << "a longer line is not clipped";
  EXPECT_EQ(Pixel(337, 390), 7);
}

TEST_F(FramesTest, ShowMessageSetsTheFlagAndLeavesWhiteLeftCentred) {
  platform::SelectFont(platform::kBitmapFont, 1);
  platform::ShowPointer();
  PaintScreen(0);
  ui::MessageLines first;
  first[2] = "Neues Spiel";
  ui::ShowMessage(first);
  const platform::ScreenPixels afterFirst = platform::Screen();
  EXPECT_EQ(ui::panelHasText, 1);
  EXPECT_EQ(platform::DrawingColour(), 15);
  EXPECT_EQ(platform::TextHorizontalJustify(), platform::kLeftText);
  EXPECT_EQ(platform::TextVerticalJustify(), platform::kCentreTextVertically);
  EXPECT_TRUE(platform::PointerShown());

  // Spaces and empty lines erase nothing; text is drawn over what is there.
  ui::MessageLines blank;
  blank.fill("                                     ");
  blank[5] = "";
  ui::ShowMessage(blank);
  EXPECT_EQ(platform::Screen(), afterFirst);

  ui::MessageLines second;
  second[2] = "       Spiel";
  ui::ShowMessage(second);
  int changed = 0;
  for (std::size_t i = 0; i < afterFirst.size(); ++i) {
    ASSERT_FALSE(afterFirst[i] == 15 && platform::Screen()[i] != 15) << "erased at " << i;
    changed += afterFirst[i] != platform::Screen()[i];
  }
  EXPECT_GT(changed, 0);
}

// A full line of the panel by default, any width on request (the announcements' blanks).
TEST(BlankMessageLines, EightLinesOfTheGivenWidth) {
  for (const auto& line : ui::BlankMessageLines()) EXPECT_EQ(line, std::string(37, ' '));
  for (const auto& line : ui::BlankMessageLines(30)) EXPECT_EQ(line, std::string(30, ' '));
}

}  // namespace
