#include "rules/hidden_combination.h"

#include <gtest/gtest.h>

#include <set>

#include "board/game_state.h"
#include "platform/graphics/graphics.h"
#include "support/headless_fixture.h"
#include "ui/pegs.h"

namespace {

class HiddenCombinationTest : public testsupport::HeadlessFixture {
 protected:
  void SetUp() override {
    HeadlessFixture::SetUp();
    graceMs = 1'000'000'000;
    // Stand-in images of one colour each: 9 for an empty hole, 13 for the caps.
    platform::ClearScreen();
    FillRect(600, 100, 627, 122, 9);
    platform::CaptureImage(600, 100, 627, 122, board::Images().emptyHoleImage);
    FillRect(480, 20, 512, 164, 13);
    platform::CaptureImage(480, 20, 512, 164, board::Images().coverImage);
    platform::ClearScreen();
  }
  static void FillRect(int left, int top, int right, int bottom, int colour) {
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) platform::SetPixel(x, y, colour);
    }
  }
  // Moves the clock on so that the next pick is seeded differently.
  void NextHundredth() { Device().Sleep(10); }
};

TEST_F(HiddenCombinationTest, LevelINeverRepeatsAColour) {
  for (int i = 0; i < 2000; ++i) {
    board::Combination hidden{};
    rules::PickCombinationLevelI(0, hidden);
    std::set<int> colours(hidden.begin(), hidden.end());
    ASSERT_EQ(colours.size(), 4u);
    for (int c : hidden) ASSERT_TRUE(ui::IsPegColour(c)) << c;
    NextHundredth();
  }
}

TEST_F(HiddenCombinationTest, LevelIIRepeatsButNeverFourAlike) {
  std::set<std::size_t> distinctCounts;
  for (int i = 0; i < 3000; ++i) {
    board::Combination hidden{};
    rules::PickCombinationLevelII(0, hidden);
    for (int c : hidden) ASSERT_TRUE(ui::IsPegColour(c)) << c;
    const std::set<int> colours(hidden.begin(), hidden.end());
    ASSERT_GE(colours.size(), 2u);
    distinctCounts.insert(colours.size());
    NextHundredth();
  }
  EXPECT_EQ(distinctCounts, (std::set<std::size_t>{2, 3, 4}));
}

TEST_F(HiddenCombinationTest, SameTimeOfDayPicksTheSameCombination) {
  board::Combination first{}, second{};
  const platform::TimeOfDay start = Device().Now();
  rules::PickCombinationLevelI(0, first);
  InstallFresh({.startTime = start});
  rules::PickCombinationLevelI(0, second);
  EXPECT_EQ(first, second);
}

TEST_F(HiddenCombinationTest, FirstGamePicksWithoutDrawing) {
  const platform::ScreenPixels before = platform::Screen();
  const std::uint64_t startMs = NowMs();
  board::Combination hidden{};
  rules::PickCombinationLevelI(0, hidden);
  EXPECT_EQ(platform::Screen(), before);
  EXPECT_LT(NowMs() - startMs, 20u) << "no capping pauses";
}

TEST_F(HiddenCombinationTest, LaterGameCapsTheColumnHoleByHole) {
  ui::DrawPeg(45, 210, 4);
  ui::DrawPeg(45, 330, 14);
  // Watch the column while the capping runs: holes empty top first, then the caps appear.
  std::vector<std::pair<std::uint64_t, int>> seen;
  Device().SetTickHook(
      [&](std::uint64_t now) { seen.emplace_back(now, Pixel(45, 210) * 100 + Pixel(45, 330)); });
  const std::uint64_t startMs = NowMs();
  board::Combination hidden{};
  rules::PickCombinationLevelII(1, hidden);
  EXPECT_GE(NowMs() - startMs, 4u * 40);
  // Hole 1 emptied (9) while hole 4 still shows its peg, before the caps (13) come.
  bool topEmptiedFirst = false;
  for (const auto& [ms, value] : seen) {
    if (value / 100 == 9 && value % 100 != 9 && value % 100 != 13) topEmptiedFirst = true;
  }
  EXPECT_TRUE(topEmptiedFirst);
  EXPECT_EQ(Pixel(45, 210), 13);
  EXPECT_EQ(Pixel(45, 330), 13);
}

TEST_F(HiddenCombinationTest, RevealEmptiesAllHolesThenShowsPegsTopFirst) {
  for (int y : {210, 250, 290, 330}) ui::DrawCoveredPeg(45, y);
  std::vector<std::array<int, 4>> frames;
  Device().SetTickHook([&](std::uint64_t) {
    frames.push_back({Pixel(45, 210), Pixel(45, 250), Pixel(45, 290), Pixel(45, 330)});
  });
  rules::RevealHiddenCombination(1, 2, 4, 15);
  // During the first pause the top peg stands alone: every cap went before it was drawn.
  bool firstPegOnly = false;
  for (const auto& f : frames) {
    if (f[0] == 1 && f[1] == 9 && f[2] == 9 && f[3] == 9) firstPegOnly = true;
  }
  EXPECT_TRUE(firstPegOnly);
  EXPECT_GE(frames.size(), 3u * 150) << "visible pauses between the pegs";
  for (int y : {210, 250, 290, 330}) EXPECT_NE(Pixel(45, y), 9) << y;
}

TEST_F(HiddenCombinationTest, EmptyHoleAtPutsTheImageAroundTheCentre) {
  rules::EmptyHoleAt(100, 100);
  EXPECT_EQ(Pixel(89, 89), 9);
  EXPECT_EQ(Pixel(116, 111), 9);
  EXPECT_EQ(Pixel(88, 89), 0);
  EXPECT_EQ(Pixel(117, 111), 0);
  EXPECT_EQ(Pixel(116, 112), 0);
}

}  // namespace
