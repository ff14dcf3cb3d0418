// Where a finger's press lands among the areas the widgets noted, and how the input model
// carries that shift while the finger is down.
#include "platform/touch_targets.h"

#include <gtest/gtest.h>

#include "platform/input.h"

namespace platform {
namespace {

// Two buttons side by side with a gap of 20 pixels, and a hole below them.
constexpr TargetArea kLeft{100, 100, 174, 124};
constexpr TargetArea kRight{195, 100, 269, 124};
constexpr TargetArea kHole{181, 201, 199, 219};

void NotePass(TouchTargets& targets) {
  for (const TargetArea& area : {kLeft, kRight, kHole}) targets.NoteArea(area);
}

struct Case {
  const char* what;
  PicturePosition at;
  double reach;
  PicturePosition lands;
};

TEST(TouchTargets, APressLandsOnTheNearestTargetWithinReach) {
  const Case cases[] = {
      {"on a target it stays", {101, 124}, 40, {101, 124}},
      {"nearer the left button", {180, 112}, 40, {137, 112}},
      {"nearer the right button", {188, 112}, 40, {232, 112}},
      {"beside the hole", {215, 210}, 40, {190, 210}},
      {"diagonally off a corner, within reach", {199 + 12, 219 + 12}, 17, {190, 210}},
      {"diagonally off a corner, out of reach", {199 + 12, 219 + 12}, 16.9, {211, 231}},
      {"out of reach of all", {400, 400}, 40, {400, 400}},
      {"the mouse reaches nothing", {180, 112}, 0, {180, 112}},
  };
  TouchTargets targets;
  NotePass(targets);
  for (const Case& c : cases) EXPECT_EQ(targets.Land(c.at, c.reach), c.lands) << c.what;
}

TEST(TouchTargets, TheTargetsAreThoseOfTheLastWholePassAndThePassUnderWay) {
  TouchTargets targets;
  NotePass(targets);
  NotePass(targets);
  // A window opens: its one button is noted pass after pass, the board's areas no longer.
  constexpr TargetArea kWindowButton{300, 300, 374, 324};
  targets.NoteArea(kWindowButton);
  EXPECT_EQ(targets.Land({215, 210}, 40), (PicturePosition{190, 210}))
      << "in the window's first pass the board's last pass still counts";
  targets.NoteArea(kWindowButton);
  targets.NoteArea(kWindowButton);
  EXPECT_EQ(targets.Land({215, 210}, 40), (PicturePosition{215, 210}))
      << "once the window has made a whole pass of its own the board's areas are gone";
  EXPECT_EQ(targets.Land({337, 340}, 40), (PicturePosition{337, 312}));
}

TEST(TouchTargets, AFingerKeepsItsShiftUntilLiftedAndTheMouseHasNone) {
  InputModel input;
  input.NoteTarget(kHole);
  input.ButtonsChanged(0, 1, 215, 210, 40);
  EXPECT_EQ(input.ReadMouse(0).x, 190);
  input.Moved(217, 211);
  input.ButtonsChanged(10, 0, 217, 211, 40);
  MouseState released = input.ReadMouse(40);
  EXPECT_EQ(released.buttons, 0);
  EXPECT_EQ(released.x, 192) << "the release comes where the shifted finger was";
  EXPECT_EQ(released.y, 211);
  input.ButtonsChanged(100, 1, 215, 210, 0);
  EXPECT_EQ(input.ReadMouse(100).x, 215) << "a click beside the hole stays where it is";
}

}  // namespace
}  // namespace platform
