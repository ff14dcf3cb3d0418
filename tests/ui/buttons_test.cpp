#include "ui/buttons.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "support/headless_fixture.h"
#include "ui/frames.h"

namespace {

using testsupport::kLeftButton;
using testsupport::kRightButton;

class ButtonsTest : public testsupport::HeadlessFixture {
 protected:
  static void PaintScreen(int colour) {
    platform::SetBackgroundColour(colour);
    platform::ClearScreen();
    platform::SetBackgroundColour(0);
  }

  // Black pixels inside the face of a standard button at (x, y): the label.
  std::vector<std::pair<int, int>> LabelPixels(int x, int y, int dx = 0, int dy = 0) const {
    std::vector<std::pair<int, int>> pixels;
    for (int py = y + 2; py <= y + 21; ++py) {
      for (int px = x + 3; px <= x + 72; ++px) {
        if (Pixel(px, py) == 0) pixels.push_back({px - dx, py - dy});
      }
    }
    return pixels;
  }

  // The tones sounded after the first `skip`, each of which must last 10 ms.
  std::vector<int> ToneHertz(std::size_t skip = 0) {
    std::vector<int> hertz;
    const auto& tones = Device().Tones();
    for (std::size_t i = skip; i < tones.size(); ++i) {
      const platform::ToneRecord& tone = tones[i];
      EXPECT_EQ(tone.lengthMs, 10u) << tone.hertz << " Hz at " << tone.startMs;
      hertz.push_back(tone.hertz);
    }
    return hertz;
  }
};

struct BevelCase {
  int dx, dy;
  int raised, pressed;
  const char* where;
};

// Offsets from the top-left (x, y) of a 75 x 25 button.
constexpr BevelCase kButtonBevels[] = {
    {1, 0, 11, 8, "top bevel, left end"},
    {2, 1, 11, 8, "second top bevel row"},
    {1, 22, 11, 8, "left bevel, low"},
    {2, 22, 10, 8, "second bottom row wins over the second left column"},
    {1, 23, 10, 8, "bottom bevel, left end: the left bevel reaches it"},
    {40, 23, 10, 7, "bottom bevel"},
    {74, 0, 10, 8, "right bevel top: drawn after the top bevel"},
    {73, 1, 10, 8, "second right column top"},
    {72, 1, 11, 8, "second top row beside the right bevel"},
    {74, 12, 10, 7, "right bevel"},
    {73, 12, 10, 7, "second right column"},
    {3, 2, 7, 7, "face rectangle corner"},
    {72, 21, 7, 7, "face rectangle opposite corner"},
    {10, 4, 7, 7, "face"},
    {0, -1, 0, 0, "outline top-left"},
    {75, -1, 0, 0, "outline top-right"},
    {0, 24, 0, 0, "outline bottom-left"},
    {75, 24, 0, 0, "outline bottom-right"},
    {37, -1, 0, 0, "outline top"},
    {0, 12, 0, 0, "outline left"},
    {-1, 12, 7, 7, "outside left"},
    {76, 12, 7, 7, "outside right"},
    {37, 25, 7, 7, "below"},
    {37, -2, 7, 7, "above"},
};

TEST_F(ButtonsTest, BevelsFaceAndOutlineRaisedAndPressed) {
  PaintScreen(7);
  ui::DrawButton(100, 100, "Neu");
  for (const BevelCase& c : kButtonBevels) {
    EXPECT_EQ(Pixel(100 + c.dx, 100 + c.dy), c.raised) << "raised, " << c.where;
  }
  ui::DrawButtonPressed(100, 100, "Neu");
  for (const BevelCase& c : kButtonBevels) {
    EXPECT_EQ(Pixel(100 + c.dx, 100 + c.dy), c.pressed) << "pressed, " << c.where;
  }
}

TEST_F(ButtonsTest, BigButtonBevelsAndOutline) {
  PaintScreen(7);
  ui::DrawBigButton(400, 200, "O.K.");
  EXPECT_EQ(Pixel(401, 200), 11);
  EXPECT_EQ(Pixel(460, 200), 10);
  EXPECT_EQ(Pixel(401, 236), 10);
  EXPECT_EQ(Pixel(459, 220), 10);
  EXPECT_EQ(Pixel(400, 199), 0);
  EXPECT_EQ(Pixel(461, 237), 0);
  EXPECT_EQ(Pixel(462, 220), 7);
  EXPECT_EQ(Pixel(430, 238), 7);
  ui::DrawBigButtonPressed(400, 200, "O.K.");
  EXPECT_EQ(Pixel(460, 200), 8);
  EXPECT_EQ(Pixel(401, 236), 8);
  EXPECT_EQ(Pixel(420, 236), 7);
  EXPECT_EQ(Pixel(461, 237), 0);
  ASSERT_EQ(Device().Tones().size(), 1u);
  EXPECT_EQ(Device().Tones()[0].hertz, 3000);
  EXPECT_EQ(Device().Tones()[0].lengthMs, 10u);
}

// The label moves 2 pixels right and down while pressed, and a raised drawing afterwards
// gives back exactly the raised picture.
TEST_F(ButtonsTest, LabelMovesTwoPixelsWhilePressedAndBack) {
  for (const std::string label : {"Neu", "ENDE !", "Level II", "Trainer"}) {
    SCOPED_TRACE(label);
    PaintScreen(7);
    ui::DrawButton(100, 100, label);
    const platform::ScreenPixels raised = platform::Screen();
    const auto raisedLabel = LabelPixels(100, 100);
    ASSERT_FALSE(raisedLabel.empty());

    ui::DrawButtonPressed(100, 100, label);
    EXPECT_EQ(LabelPixels(100, 100, 2, 2), raisedLabel);

    ui::DrawButton(100, 100, label);
    EXPECT_EQ(platform::Screen(), raised);
  }
}

TEST_F(ButtonsTest, DrawingLeavesCentredBitmapTextColourZeroAndThePointerShown) {
  platform::ShowPointer();
  const auto draws = {+[] { ui::DrawButton(100, 100, "Neu"); },
                      +[] { ui::DrawButtonPressed(100, 100, "Neu"); },
                      +[] { ui::DrawBigButton(300, 100, "O.K."); },
                      +[] { ui::DrawBigButtonPressed(300, 100, "O.K."); }};
  for (const auto draw : draws) {
    platform::SelectFont(platform::kGothicFont, 4);
    platform::AlignText(platform::kLeftText, platform::kTopText);
    platform::SetDrawingColour(15);
    draw();
    EXPECT_EQ(platform::TextFont(), platform::kBitmapFont);
    EXPECT_EQ(platform::TextHorizontalJustify(), platform::kCentreText);
    EXPECT_EQ(platform::TextVerticalJustify(), platform::kCentreTextVertically);
    EXPECT_EQ(platform::DrawingColour(), 0);
    EXPECT_TRUE(platform::PointerShown());
  }
}

// Pressed on bare background, the fill runs from the top bevel's place over every
// non-black pixel it reaches.
TEST_F(ButtonsTest, PressedOnBareBackgroundFloodsTheConnectedArea) {
  PaintScreen(3);
  ui::DrawButtonPressed(100, 100, "");
  EXPECT_EQ(Pixel(5, 5), 7);
  EXPECT_EQ(Pixel(600, 400), 7);
  EXPECT_EQ(Pixel(101, 100), 8);
}

enum class Operation { kButton, kBigOk, kTrainer, kLevel };

struct MouseStep {
  std::uint64_t atMs;
  int x, y, buttons;
};

struct MouseCase {
  const char* name;
  Operation operation;
  int x, y;
  std::string label;
  std::vector<MouseStep> script;
  int clicked;
  std::vector<int> tones;
  std::uint64_t returnFromMs, returnToMs;  // when the clicking call returned
  int lookAfter = -1;                      // colour at (x + 1, y) afterwards; -1: not drawn
  std::int16_t trainerBefore = 0;
  std::int16_t trainerAfter = 0;
};

void PrintTo(const MouseCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr std::uint64_t kNever = 1'000'000;

// Button (100, 100): hit 101..174 x 101..124, hold 100..175 x 100..125.
const std::vector<MouseCase>& MouseCases() {
  static const std::vector<MouseCase> cases = {
      {"left outline does not start",
       Operation::kButton,
       100,
       100,
       "Neu",
       {{1, 100, 110, kLeftButton}},
       0,
       {},
       0,
       kNever,
       11},
      {"right outline does not start",
       Operation::kButton,
       100,
       100,
       "Neu",
       {{1, 175, 110, kLeftButton}},
       0,
       {},
       0,
       kNever,
       11},
      {"top outline does not start",
       Operation::kButton,
       100,
       100,
       "Neu",
       {{1, 130, 100, kLeftButton}},
       0,
       {},
       0,
       kNever,
       11},
      {"bottom edge does not start",
       Operation::kButton,
       100,
       100,
       "Neu",
       {{1, 130, 125, kLeftButton}},
       0,
       {},
       0,
       kNever,
       11},
      {"corner just inside starts",
       Operation::kButton,
       100,
       100,
       "Neu",
       {{1, 101, 101, kLeftButton}, {30, 101, 101, 0}},
       1,
       {2000},
       30,
       32,
       11},
      {"opposite corner just inside starts",
       Operation::kButton,
       100,
       100,
       "Neu",
       {{1, 174, 124, kLeftButton}, {30, 174, 124, 0}},
       1,
       {2000},
       30,
       32,
       11},
      {"right button is never looked at",
       Operation::kButton,
       100,
       100,
       "Neu",
       {{1, 130, 110, kRightButton}},
       0,
       {},
       0,
       kNever,
       11},
      {"left with right starts",
       Operation::kButton,
       100,
       100,
       "Neu",
       {{1, 130, 110, kLeftButton | kRightButton}, {30, 130, 110, 0}},
       1,
       {2000},
       30,
       32,
       11},
      {"held press lives on at the hold corner",
       Operation::kButton,
       100,
       100,
       "Neu",
       {{1, 130, 110, kLeftButton}, {15, 175, 125, kLeftButton}, {60, 175, 125, 0}},
       1,
       {2000},
       60,
       62,
       11},
      {"held press lives on at the top-left edge",
       Operation::kButton,
       100,
       100,
       "Neu",
       {{1, 130, 110, kLeftButton}, {15, 100, 100, kLeftButton}, {60, 100, 100, 0}},
       1,
       {2000},
       60,
       62,
       11},
      {"slide off before release still counts",
       Operation::kButton,
       100,
       100,
       "Neu",
       {{1, 130, 110, kLeftButton}, {20, 176, 110, kLeftButton}, {300, 176, 110, 0}},
       1,
       {2000},
       20,
       22,
       11},
      {"drag on with the button held starts at the next poll",
       Operation::kButton,
       100,
       100,
       "Neu",
       {{1, 50, 50, kLeftButton}, {20, 130, 110, kLeftButton}, {60, 130, 110, 0}},
       1,
       {2000},
       60,
       62,
       11},
      {"released before reaching the button",
       Operation::kButton,
       100,
       100,
       "Neu",
       {{1, 50, 50, kLeftButton}, {10, 50, 50, 0}, {20, 130, 110, 0}},
       0,
       {},
       0,
       kNever,
       11},
      {"(300, 400) hits the window's O.K. at (135, 365)",
       Operation::kButton,
       135,
       365,
       "O.K.",
       {{1, 300, 400, kLeftButton}, {30, 300, 400, 0}},
       1,
       {2000},
       30,
       32,
       11},
      {"(300, 400) misses another label at (135, 365)",
       Operation::kButton,
       135,
       365,
       "Neu",
       {{1, 300, 400, kLeftButton}},
       0,
       {},
       0,
       kNever,
       11},
      {"(150, 380) hits another label at (135, 365)",
       Operation::kButton,
       135,
       365,
       "Neu",
       {{1, 150, 380, kLeftButton}, {30, 150, 380, 0}},
       1,
       {2000},
       30,
       32,
       11},
      {"(150, 380) misses the window's O.K.",
       Operation::kButton,
       135,
       365,
       "O.K.",
       {{1, 150, 380, kLeftButton}},
       0,
       {},
       0,
       kNever,
       11},
      {"the window's O.K. holds on its shifted edge",
       Operation::kButton,
       135,
       365,
       "O.K.",
       {{1, 300, 400, kLeftButton}, {10, 360, 420, kLeftButton}, {50, 360, 420, 0}},
       1,
       {2000},
       50,
       52,
       11},
      {"the window's O.K. lets go past its shifted edge",
       Operation::kButton,
       135,
       365,
       "O.K.",
       {{1, 300, 400, kLeftButton}, {10, 361, 420, kLeftButton}, {50, 361, 420, 0}},
       1,
       {2000},
       10,
       12,
       11},
      {"big O.K. press",
       Operation::kBigOk,
       100,
       100,
       "O.K.",
       {{1, 130, 120, kLeftButton}, {30, 130, 120, 0}},
       1,
       {3000},
       30,
       32,
       11},
      {"big O.K. right outline does not start",
       Operation::kBigOk,
       100,
       100,
       "O.K.",
       {{1, 161, 120, kLeftButton}},
       0,
       {},
       0,
       kNever,
       11},
      {"big O.K. holds on its bottom edge",
       Operation::kBigOk,
       100,
       100,
       "O.K.",
       {{1, 130, 120, kLeftButton}, {10, 130, 138, kLeftButton}, {40, 130, 138, 0}},
       1,
       {3000},
       40,
       42,
       11},
      {"trainer toggles on once however long held",
       Operation::kTrainer,
       100,
       100,
       "Trainer",
       {{1, 130, 110, kLeftButton}, {500, 130, 110, 0}},
       1,
       {2000},
       500,
       502,
       8,
       0,
       1},
      {"trainer toggles off with a tone",
       Operation::kTrainer,
       100,
       100,
       "Trainer",
       {{1, 130, 110, kLeftButton}, {500, 130, 110, 0}},
       1,
       {2000},
       500,
       502,
       11,
       1,
       0},
      {"trainer outline leaves the toggle",
       Operation::kTrainer,
       100,
       100,
       "Trainer",
       {{1, 100, 110, kLeftButton}},
       0,
       {},
       0,
       kNever,
       8,
       1,
       1},
      {"level reports while still held",
       Operation::kLevel,
       100,
       100,
       "Level I",
       {{1, 130, 110, kLeftButton}, {1000, 130, 110, 0}},
       1,
       {2000},
       1,
       20,
       8},
      {"level outline does not start",
       Operation::kLevel,
       100,
       100,
       "Level I",
       {{1, 174, 125, kLeftButton}},
       0,
       {},
       0,
       kNever,
       11},
  };
  return cases;
}

class ButtonMouseTest : public ButtonsTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(ButtonMouseTest, PressHoldAndRelease) {
  const MouseCase& c = GetParam();
  PaintScreen(7);
  if (c.operation == Operation::kBigOk) {
    ui::DrawBigButton(c.x, c.y, c.label);
  } else if (c.trainerBefore == 1) {
    ui::DrawButton(c.x, c.y, c.label);
    ui::DrawButtonPressed(c.x, c.y, c.label);
  } else {
    ui::DrawButton(c.x, c.y, c.label);
  }
  const std::size_t tonesBefore = Device().Tones().size();
  for (const MouseStep& step : c.script) ScheduleMouse(step.atMs, step.x, step.y, step.buttons);
  const std::uint64_t pollUntil = c.script.back().atMs + 200;

  // Polled like the main loop: over and over until it reports a click.
  std::int16_t panelFlag = 0;
  std::int16_t trainer = c.trainerBefore;
  int clicked = 0;
  while (clicked == 0 && NowMs() < pollUntil) {
    std::int16_t out = 7;
    switch (c.operation) {
      case Operation::kButton:
        out = ui::ButtonClicked(c.x, c.y, panelFlag, c.label) ? 1 : 0;
        break;
      case Operation::kBigOk:
        ui::OkButtonClicked(c.x, c.y, out, panelFlag);
        break;
      case Operation::kTrainer:
        ui::TrainerButtonClicked(c.x, c.y, out, panelFlag, trainer);
        break;
      case Operation::kLevel:
        ui::LevelButtonClicked(c.x, c.y, out, panelFlag, c.label);
        break;
    }
    ASSERT_TRUE(out == 0 || out == 1) << "clicked not set";
    clicked = out;
  }

  EXPECT_EQ(clicked, c.clicked);
  EXPECT_EQ(ToneHertz(tonesBefore), c.tones);
  if (c.clicked == 1) {
    EXPECT_GE(NowMs(), c.returnFromMs);
    EXPECT_LE(NowMs(), c.returnToMs);
  }
  if (c.lookAfter >= 0) {
    EXPECT_EQ(Pixel(c.x + 1, c.y), c.lookAfter);
  }
  EXPECT_EQ(trainer, c.operation == Operation::kTrainer ? c.trainerAfter : c.trainerBefore);
}

INSTANTIATE_TEST_SUITE_P(Sequences, ButtonMouseTest, ::testing::ValuesIn(MouseCases()),
                         [](const ::testing::TestParamInfo<MouseCase>& info) {
                           std::string name;
                           for (const char ch : std::string(info.param.name)) {
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

// While the button is held it shows the pressed look, with the panel already blank.
TEST_F(ButtonsTest, HeldButtonLooksPressedAndThePanelIsBlank) {
  PaintScreen(7);
  ui::DrawButton(400, 100, "Neu");
  ScheduleMouse(1, 430, 110, kLeftButton);
  graceMs = 50;
  std::int16_t panelFlag = 1;
  EXPECT_THROW(ui::ButtonClicked(400, 100, panelFlag, "Neu"), platform::InputExhausted);
  EXPECT_EQ(Pixel(401, 100), 8);
  EXPECT_EQ(Pixel(100, 400), 0);
}

// Every click operation blanks the panel when, and only when, its flag is 1.
TEST_F(ButtonsTest, PanelIsBlankedOnlyWhenTheFlagIsOne) {
  const auto presses = {+[](std::int16_t& flag) { ui::ButtonClicked(400, 100, flag, "Neu"); },
                        +[](std::int16_t& flag) {
                          std::int16_t clicked = 0;
                          ui::OkButtonClicked(400, 100, clicked, flag);
                        },
                        +[](std::int16_t& flag) {
                          std::int16_t clicked = 0, toggle = 0;
                          ui::TrainerButtonClicked(400, 100, clicked, flag, toggle);
                        },
                        +[](std::int16_t& flag) {
                          std::int16_t clicked = 0, toggle = 1;
                          ui::TrainerButtonClicked(400, 100, clicked, flag, toggle);
                        },
                        +[](std::int16_t& flag) {
                          std::int16_t clicked = 0;
                          ui::LevelButtonClicked(400, 100, clicked, flag, "Level I");
                        }};
  int index = 0;
  for (const auto press : presses) {
    for (const std::int16_t flagBefore : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "press " << index << ", flag " << flagBefore);
      InstallFresh(DeviceConfig());
      PaintScreen(7);
      std::int16_t flag = flagBefore;
      MoveTo(430, 110);
      Press(kLeftButton);
      Wait(20);
      Release();
      press(flag);
      EXPECT_EQ(Pixel(14, 370), flagBefore == 1 ? 0 : 7);
      EXPECT_EQ(Pixel(311, 466), flagBefore == 1 ? 0 : 7);
      EXPECT_EQ(flag, flagBefore);
    }
    ++index;
  }
}

}  // namespace

namespace {

// The run is cut off (the script ends) during the click tone and during the hold: the
// pointer is hidden while the pressed look is drawn and shown again while held.
TEST_F(ButtonsTest, PointerHiddenWhileDrawingShownWhileHeld) {
  for (const std::uint64_t cutOffMs : {5u, 40u}) {
    SCOPED_TRACE(cutOffMs);
    InstallFresh(DeviceConfig());
    platform::ShowPointer();
    ui::DrawButton(100, 100, "Neu");
    ScheduleMouse(1, 130, 110, kLeftButton);
    graceMs = cutOffMs;
    std::int16_t panelFlag = 1;
    EXPECT_THROW(ui::ButtonClicked(100, 100, panelFlag, "Neu"), platform::InputExhausted);
    const bool duringTone = cutOffMs < 10;
    EXPECT_EQ(Device().PointerVisible(), !duringTone);
  }
}

}  // namespace
