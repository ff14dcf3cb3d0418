#include "rules/placing.h"

#include <gtest/gtest.h>

#include "board/game_state.h"
#include "platform/graphics/graphics.h"
#include "support/headless_fixture.h"

namespace {

constexpr std::int16_t kRowX = 537;

class PlacingTest : public testsupport::HeadlessFixture {
 protected:
  void SetUp() override {
    HeadlessFixture::SetUp();
    // An "empty hole" image of colour 9, so emptied holes are easy to see.
    platform::SetSolidFill(9);
    platform::SetDrawingColour(9);
    platform::DrawFilledEllipse(300, 300, 30, 30);
    platform::CaptureImage(300, 300, 327, 322, board::Images().emptyHoleImage);
    platform::ClearScreen();
  }
  void Hold(int x, int y, int buttons) { Device().SetMouse(x, y, buttons); }
};

TEST_F(PlacingTest, ZoneBoundsAreExclusive) {
  struct Case {
    int x, y;
    int hole;  // 0: none
  };
  const Case cases[] = {
      {kRowX, 210, 1},      {kRowX - 9, 201, 1}, {kRowX + 9, 219, 1}, {kRowX - 10, 210, 0},
      {kRowX + 10, 210, 0}, {kRowX, 200, 0},     {kRowX, 220, 0},     {kRowX, 240, 0},
      {kRowX, 241, 2},      {kRowX, 260, 0},     {kRowX, 280, 0},     {kRowX, 299, 3},
      {kRowX, 300, 0},      {kRowX, 320, 0},     {kRowX, 339, 4},     {kRowX, 340, 0},
      {kRowX + 53, 210, 0},  // the row before: finished rows ignore clicks
  };
  for (const Case& c : cases) {
    board::Combination guess{0, 0, 0, 0};
    Hold(c.x, c.y, testsupport::kLeftButton);
    rules::PlacePeg(14, guess, kRowX);
    for (int hole = 1; hole <= 4; ++hole) {
      EXPECT_EQ(guess[hole - 1], hole == c.hole ? 14 : 0) << c.x << "," << c.y;
    }
  }
}

TEST_F(PlacingTest, LeftButtonPlacesAndReplacesAPeg) {
  board::Combination guess{0, 0, 0, 0};
  Hold(kRowX, 250, testsupport::kLeftButton);
  rules::PlacePeg(4, guess, kRowX);
  EXPECT_EQ(guess, (board::Combination{0, 4, 0, 0}));
  EXPECT_EQ(Pixel(kRowX, 250), 4);
  rules::PlacePeg(2, guess, kRowX);
  EXPECT_EQ(guess, (board::Combination{0, 2, 0, 0}));
  EXPECT_EQ(Pixel(kRowX, 250), 2);
}

TEST_F(PlacingTest, NothingHappensWithoutTheLeftButton) {
  board::Combination guess{0, 0, 0, 0};
  Hold(kRowX, 250, 0);
  const platform::ScreenPixels before = platform::Screen();
  rules::PlacePeg(4, guess, kRowX);
  EXPECT_EQ(guess, (board::Combination{0, 0, 0, 0}));
  EXPECT_EQ(platform::Screen(), before);
}

TEST_F(PlacingTest, RightButtonEmptiesAFilledHoleOnly) {
  board::Combination guess{0, 0, 5, 0};
  Hold(kRowX, 250, testsupport::kRightButton);
  const platform::ScreenPixels before = platform::Screen();
  rules::RemovePeg(guess, kRowX);
  EXPECT_EQ(platform::Screen(), before) << "an empty hole is left as it is";
  Hold(kRowX, 290, testsupport::kRightButton);
  rules::RemovePeg(guess, kRowX);
  EXPECT_EQ(guess, (board::Combination{0, 0, 0, 0}));
  EXPECT_EQ(Pixel(kRowX, 290), 9);
}

TEST_F(PlacingTest, BothButtonsPlaceAndNeverRemove) {
  board::Combination guess{0, 0, 0, 2};
  Hold(kRowX, 330, testsupport::kLeftButton | testsupport::kRightButton);
  rules::RemovePeg(guess, kRowX);
  EXPECT_EQ(guess, (board::Combination{0, 0, 0, 2}));
  rules::PlacePeg(15, guess, kRowX);
  EXPECT_EQ(guess, (board::Combination{0, 0, 0, 15}));
}

TEST_F(PlacingTest, DraggingFillsThenEmptiesEveryHolePassed) {
  board::Combination guess{0, 0, 0, 0};
  for (int y = 190; y <= 350; y += 5) {
    Hold(kRowX, y, testsupport::kLeftButton);
    rules::RemovePeg(guess, kRowX);
    rules::PlacePeg(1, guess, kRowX);
  }
  EXPECT_EQ(guess, (board::Combination{1, 1, 1, 1}));
  for (int y = 350; y >= 190; y -= 5) {
    Hold(kRowX, y, testsupport::kRightButton);
    rules::RemovePeg(guess, kRowX);
    rules::PlacePeg(1, guess, kRowX);
  }
  EXPECT_EQ(guess, (board::Combination{0, 0, 0, 0}));
}

}  // namespace
