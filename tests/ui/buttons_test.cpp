#include "ui/buttons.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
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

constexpr std::uint64_t kNever = 1'000'000;

// A row names what differs from a plain "Neu" button at (100, 100) that is not clicked.
struct MouseCase {
  const char* name;
  Operation operation = Operation::kButton;
  int x = 100, y = 100;
  std::string label = "Neu";
  std::vector<MouseStep> script;
  int clicked = 0;
  std::vector<int> tones = {};
  // When the clicking call returned; looked at only after a click.
  std::uint64_t returnFromMs = 0, returnToMs = kNever;
  int lookAfter = 11;  // colour at (x + 1, y) afterwards: 11 raised, 8 pressed
  std::int16_t trainerBefore = 0;
  std::int16_t trainerAfter = 0;
};

void PrintTo(const MouseCase& c, std::ostream* os) {
  *os << c.name;
}

// Button (100, 100): hit 101..174 x 101..124, hold 100..175 x 100..125.
const std::vector<MouseCase>& MouseCases() {
  static const std::vector<MouseCase> cases = {
      {.name = "left outline does not start", .script = {{1, 100, 110, kLeftButton}}},
      {.name = "right outline does not start", .script = {{1, 175, 110, kLeftButton}}},
      {.name = "top outline does not start", .script = {{1, 130, 100, kLeftButton}}},
      {.name = "bottom edge does not start", .script = {{1, 130, 125, kLeftButton}}},
      {.name = "corner just inside starts",
       .script = {{1, 101, 101, kLeftButton}, {30, 101, 101, 0}},
       .clicked = 1,
       .tones = {2000},
       .returnFromMs = 30,
       .returnToMs = 32},
      {.name = "opposite corner just inside starts",
       .script = {{1, 174, 124, kLeftButton}, {30, 174, 124, 0}},
       .clicked = 1,
       .tones = {2000},
       .returnFromMs = 30,
       .returnToMs = 32},
      {.name = "right button is never looked at", .script = {{1, 130, 110, kRightButton}}},
      {.name = "left with right starts",
       .script = {{1, 130, 110, kLeftButton | kRightButton}, {30, 130, 110, 0}},
       .clicked = 1,
       .tones = {2000},
       .returnFromMs = 30,
       .returnToMs = 32},
      {.name = "held press lives on at the hold corner",
       .script = {{1, 130, 110, kLeftButton}, {15, 175, 125, kLeftButton}, {60, 175, 125, 0}},
       .clicked = 1,
       .tones = {2000},
       .returnFromMs = 60,
       .returnToMs = 62},
      {.name = "held press lives on at the top-left edge",
       .script = {{1, 130, 110, kLeftButton}, {15, 100, 100, kLeftButton}, {60, 100, 100, 0}},
       .clicked = 1,
       .tones = {2000},
       .returnFromMs = 60,
       .returnToMs = 62},
      {.name = "slide off before release still counts",
       .script = {{1, 130, 110, kLeftButton}, {20, 176, 110, kLeftButton}, {300, 176, 110, 0}},
       .clicked = 1,
       .tones = {2000},
       .returnFromMs = 20,
       .returnToMs = 22},
      {.name = "drag on with the button held starts at the next poll",
       .script = {{1, 50, 50, kLeftButton}, {20, 130, 110, kLeftButton}, {60, 130, 110, 0}},
       .clicked = 1,
       .tones = {2000},
       .returnFromMs = 60,
       .returnToMs = 62},
      {.name = "released before reaching the button",
       .script = {{1, 50, 50, kLeftButton}, {10, 50, 50, 0}, {20, 130, 110, 0}}},
      {.name = "(300, 400) hits the window's O.K. at (135, 365)",
       .x = 135,
       .y = 365,
       .label = "O.K.",
       .script = {{1, 300, 400, kLeftButton}, {30, 300, 400, 0}},
       .clicked = 1,
       .tones = {2000},
       .returnFromMs = 30,
       .returnToMs = 32},
      {.name = "(300, 400) misses another label at (135, 365)",
       .x = 135,
       .y = 365,
       .script = {{1, 300, 400, kLeftButton}}},
      {.name = "(150, 380) hits another label at (135, 365)",
       .x = 135,
       .y = 365,
       .script = {{1, 150, 380, kLeftButton}, {30, 150, 380, 0}},
       .clicked = 1,
       .tones = {2000},
       .returnFromMs = 30,
       .returnToMs = 32},
      {.name = "(150, 380) misses the window's O.K.",
       .x = 135,
       .y = 365,
       .label = "O.K.",
       .script = {{1, 150, 380, kLeftButton}}},
      {.name = "the window's O.K. holds on its shifted edge",
       .x = 135,
       .y = 365,
       .label = "O.K.",
       .script = {{1, 300, 400, kLeftButton}, {10, 360, 420, kLeftButton}, {50, 360, 420, 0}},
       .clicked = 1,
       .tones = {2000},
       .returnFromMs = 50,
       .returnToMs = 52},
      {.name = "the window's O.K. lets go past its shifted edge",
       .x = 135,
       .y = 365,
       .label = "O.K.",
       .script = {{1, 300, 400, kLeftButton}, {10, 361, 420, kLeftButton}, {50, 361, 420, 0}},
       .clicked = 1,
       .tones = {2000},
       .returnFromMs = 10,
       .returnToMs = 12},
      {.name = "big O.K. press",
       .operation = Operation::kBigOk,
       .label = "O.K.",
       .script = {{1, 130, 120, kLeftButton}, {30, 130, 120, 0}},
       .clicked = 1,
       .tones = {3000},
       .returnFromMs = 30,
       .returnToMs = 32},
      {.name = "big O.K. right outline does not start",
       .operation = Operation::kBigOk,
       .label = "O.K.",
       .script = {{1, 161, 120, kLeftButton}}},
      {.name = "big O.K. holds on its bottom edge",
       .operation = Operation::kBigOk,
       .label = "O.K.",
       .script = {{1, 130, 120, kLeftButton}, {10, 130, 138, kLeftButton}, {40, 130, 138, 0}},
       .clicked = 1,
       .tones = {3000},
       .returnFromMs = 40,
       .returnToMs = 42},
      {.name = "trainer toggles on once however long held",
       .operation = Operation::kTrainer,
       .label = "Trainer",
       .script = {{1, 130, 110, kLeftButton}, {500, 130, 110, 0}},
       .clicked = 1,
       .tones = {2000},
       .returnFromMs = 500,
       .returnToMs = 502,
       .lookAfter = 8,
       .trainerAfter = 1},
      {.name = "trainer toggles off with a tone",
       .operation = Operation::kTrainer,
       .label = "Trainer",
       .script = {{1, 130, 110, kLeftButton}, {500, 130, 110, 0}},
       .clicked = 1,
       .tones = {2000},
       .returnFromMs = 500,
       .returnToMs = 502,
       .trainerBefore = 1},
      {.name = "trainer outline leaves the toggle",
       .operation = Operation::kTrainer,
       .label = "Trainer",
       .script = {{1, 100, 110, kLeftButton}},
       .lookAfter = 8,
       .trainerBefore = 1,
       .trainerAfter = 1},
      {.name = "level reports while still held",
       .operation = Operation::kLevel,
       .label = "Level I",
       .script = {{1, 130, 110, kLeftButton}, {1000, 130, 110, 0}},
       .clicked = 1,
       .tones = {2000},
       .returnFromMs = 1,
       .returnToMs = 20,
       .lookAfter = 8},
      {.name = "level outline does not start",
       .operation = Operation::kLevel,
       .label = "Level I",
       .script = {{1, 174, 125, kLeftButton}}},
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
  EXPECT_EQ(Pixel(c.x + 1, c.y), c.lookAfter);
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
