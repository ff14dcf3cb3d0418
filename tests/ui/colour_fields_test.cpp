#include "ui/colour_fields.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "support/headless_fixture.h"
#include "ui/pegs.h"

namespace {

using testsupport::kLeftButton;
using testsupport::kRightButton;

class ColourFieldsTest : public testsupport::HeadlessFixture {
 protected:
  static void PaintScreen(int colour) {
    platform::SetBackgroundColour(colour);
    platform::ClearScreen();
    platform::SetBackgroundColour(0);
  }
};

struct FieldPixel {
  int dx, dy;
  int raised, pressed;  // -1: the field's colour
  const char* where;
};

constexpr int kOwn = -1;

constexpr FieldPixel kFieldPixels[] = {
    {1, 0, 11, 8, "top bevel"},
    {2, 1, 11, 8, "second top row"},
    {1, 35, 11, 8, "left bevel, low"},
    {37, 0, 10, 8, "right bevel top"},
    {1, 36, 10, 8, "bottom bevel, left end: the left bevel reaches it"},
    {2, 35, 10, 8, "second bottom row, left end"},
    {20, 36, 10, kOwn, "bottom bevel"},
    {20, 35, 10, kOwn, "second bottom row"},
    {37, 20, 10, kOwn, "right bevel"},
    {36, 20, 10, kOwn, "second right column"},
    {3, 2, kOwn, kOwn, "face rectangle corner"},
    {35, 34, kOwn, kOwn, "opposite face corner"},
    {20, 20, kOwn, kOwn, "face"},
    {0, -1, 0, 0, "outline top-left"},
    {38, 37, 0, 0, "outline bottom-right"},
    {39, 20, 7, 7, "right of the field"},
    {20, 38, 7, 7, "below the field"},
};

TEST_F(ColourFieldsTest, BevelsFaceAndOutlineRaisedAndPressed) {
  for (const int colour : {1, 2, 4, 5, 14, 15}) {
    SCOPED_TRACE(colour);
    PaintScreen(7);
    ui::DrawColourField(322, 370, colour);
    for (const FieldPixel& p : kFieldPixels) {
      EXPECT_EQ(Pixel(322 + p.dx, 370 + p.dy), p.raised == kOwn ? colour : p.raised)
          << "raised, " << p.where;
    }
    ui::DrawColourFieldPressed(322, 370, colour);
    for (const FieldPixel& p : kFieldPixels) {
      EXPECT_EQ(Pixel(322 + p.dx, 370 + p.dy), p.pressed == kOwn ? colour : p.pressed)
          << "pressed, " << p.where;
    }
  }
}

// Field 4 starts with a face of colour 0: its press stops at the black face, and the next
// raised drawing in colour 5 fills the face.
TEST_F(ColourFieldsTest, FieldOfColourZeroPressedRepaintsOnlyItsBevels) {
  const int x = 442, y = 370;
  PaintScreen(7);
  ui::DrawColourField(x, y, 0);
  const platform::ScreenPixels before = platform::Screen();
  ui::DrawColourFieldPressed(x, y, 0);

  int changed = 0;
  for (int py = 0; py < platform::kScreenHeight; ++py) {
    for (int px = 0; px < platform::kScreenWidth; ++px) {
      const std::size_t i = static_cast<std::size_t>(py) * platform::kScreenWidth + px;
      if (before[i] == platform::Screen()[i]) continue;
      ++changed;
      const bool inBevelRing = px >= x + 1 && px <= x + 37 && py >= y && py <= y + 36 &&
                               !(px >= x + 3 && px <= x + 35 && py >= y + 2 && py <= y + 34);
      ASSERT_TRUE(inBevelRing) << px << ", " << py;
    }
  }
  EXPECT_GT(changed, 100);
  EXPECT_EQ(Pixel(x + 1, y), 8);
  EXPECT_EQ(Pixel(x + 20, y + 36), 0);
  EXPECT_EQ(Pixel(x + 20, y + 20), 0);

  ui::DrawColourField(x, y, 5);
  EXPECT_EQ(Pixel(x + 20, y + 20), 5);
  EXPECT_EQ(Pixel(x + 3, y + 2), 5);
  EXPECT_EQ(Pixel(x + 1, y), 11);
  EXPECT_EQ(Pixel(x + 20, y + 36), 10);
}

TEST_F(ColourFieldsTest, DrawingKeepsTheTextSettingsAndLeavesColourZero) {
  platform::ShowPointer();
  platform::SelectFont(platform::kGothicFont, 4);
  platform::AlignText(platform::kLeftText, platform::kTopText);
  ui::DrawColourField(322, 370, 1);
  ui::DrawColourFieldPressed(322, 370, 1);
  EXPECT_EQ(platform::TextFont(), platform::kGothicFont);
  EXPECT_EQ(platform::TextSize(), 4);
  EXPECT_EQ(platform::TextHorizontalJustify(), platform::kLeftText);
  EXPECT_EQ(platform::TextVerticalJustify(), platform::kTopText);
  EXPECT_EQ(platform::DrawingColour(), 0);
  EXPECT_TRUE(platform::PointerShown());
}

struct MouseStep {
  std::uint64_t atMs;
  int x, y, buttons;
};

struct FieldCase {
  const char* name;
  int colour;
  std::vector<MouseStep> script;
  std::int16_t selectedAfter;  // selected colour starts at 1
  bool pressed;
};

void PrintTo(const FieldCase& c, std::ostream* os) {
  *os << c.name;
}

// Field at (362, 370): hit 363..399 x 371..407, hold 362..400 x 370..408.
const std::vector<FieldCase>& FieldCases() {
  static const std::vector<FieldCase> cases = {
      {"press and release selects", 2, {{1, 380, 390, kLeftButton}, {40, 380, 390, 0}}, 2, true},
      {"sliding off before release still selects",
       4,
       {{1, 380, 390, kLeftButton}, {20, 401, 390, kLeftButton}, {90, 401, 390, 0}},
       4,
       true},
      {"the colour already chosen is pressed again",
       1,
       {{1, 380, 390, kLeftButton}, {40, 380, 390, 0}},
       1,
       true},
      {"left outline does not count", 5, {{1, 362, 390, kLeftButton}}, 1, false},
      {"bottom edge does not count", 5, {{1, 380, 408, kLeftButton}}, 1, false},
      {"right outline does not count", 5, {{1, 400, 390, kLeftButton}}, 1, false},
      {"right button is not looked at", 15, {{1, 380, 390, kRightButton}}, 1, false},
  };
  return cases;
}

class ColourFieldMouseTest : public ColourFieldsTest,
                             public ::testing::WithParamInterface<FieldCase> {};

TEST_P(ColourFieldMouseTest, PressSelectsOnRelease) {
  const FieldCase& c = GetParam();
  PaintScreen(7);
  ui::DrawColourField(362, 370, c.colour);
  ui::DrawHole(480, 445);
  ui::DrawPeg(480, 445, 1);
  for (const MouseStep& step : c.script) ScheduleMouse(step.atMs, step.x, step.y, step.buttons);

  std::int16_t selected = 1;
  std::int16_t panelFlag = 0;
  while (NowMs() < c.script.back().atMs + 100) {
    ui::ColourFieldClicked(362, 370, selected, c.colour, panelFlag);
  }

  EXPECT_EQ(selected, c.selectedAfter);
  std::vector<int> tones;
  for (const platform::ToneRecord& tone : Device().Tones()) {
    EXPECT_EQ(tone.lengthMs, 10u);
    tones.push_back(tone.hertz);
  }
  EXPECT_EQ(tones, c.pressed ? std::vector<int>{2100} : std::vector<int>{});
  EXPECT_EQ(Pixel(363, 370), 11) << "raised again";
  EXPECT_EQ(Pixel(480, 445), c.pressed ? c.colour : 1) << "selected-colour display";
}

INSTANTIATE_TEST_SUITE_P(Sequences, ColourFieldMouseTest, ::testing::ValuesIn(FieldCases()),
                         [](const ::testing::TestParamInfo<FieldCase>& info) {
                           std::string name;
                           for (const char ch : std::string(info.param.name)) {
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

// While the field is held, the display already shows the new colour and the panel is
// blank, but the choice is still the old one.
TEST_F(ColourFieldsTest, DisplayChangesAtOnceTheChoiceOnRelease) {
  PaintScreen(7);
  ui::DrawColourField(402, 370, 4);
  ui::DrawHole(480, 445);
  ui::DrawPeg(480, 445, 1);
  ScheduleMouse(1, 420, 390, kLeftButton);
  graceMs = 50;

  std::int16_t selected = 1;
  std::int16_t panelFlag = 1;
  EXPECT_THROW(ui::ColourFieldClicked(402, 370, selected, 4, panelFlag), platform::InputExhausted);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(Pixel(480, 445), 4);
  EXPECT_EQ(Pixel(481, 448), 12) << "red highlight";
  EXPECT_EQ(Pixel(403, 370), 8) << "field looks pressed";
  EXPECT_EQ(Pixel(100, 400), 0) << "panel blanked";
}

}  // namespace
