// The shared test fixture itself: other test programs rely on its timing.
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Fixture : public testsupport::HeadlessFixture {
 protected:
  // Polls the mouse until `ms` has passed and lists the button states seen, with times.
  std::vector<std::pair<std::uint64_t, int>> ButtonChanges(std::uint64_t untilMs) {
    std::vector<std::pair<std::uint64_t, int>> changes;
    int last = 0;
    while (NowMs() < untilMs) {
      const platform::MouseState m = platform::ReadMouse();
      if (m.buttons != last) changes.emplace_back(NowMs(), m.buttons);
      last = m.buttons;
    }
    return changes;
  }
};

TEST_F(Fixture, ClicksFollowOneAnotherWithTheirHoldTimes) {
  Click(30, 20);
  RightClick(100, 200);
  const auto changes = ButtonChanges(200);
  const std::vector<std::pair<std::uint64_t, int>> expected = {{1, 1}, {41, 0}, {81, 2}, {121, 0}};
  EXPECT_EQ(changes, expected);
  EXPECT_EQ(Device().CurrentMouse().x, 100);
  EXPECT_EQ(Device().CurrentMouse().y, 200);
}

TEST_F(Fixture, SequencesStartNoEarlierThanNow) {
  platform::PauseMs(500);
  MoveTo(5, 6);
  Press(testsupport::kLeftButton);
  Wait(40);
  Release();
  EXPECT_EQ(ButtonChanges(600), (std::vector<std::pair<std::uint64_t, int>>{{501, 1}, {541, 0}}));
}

TEST_F(Fixture, ScheduledKeysAndQuitArriveAtTheirTimes) {
  ScheduleKey(20, 'a');
  ScheduleQuit(50);
  EXPECT_EQ(platform::WaitForKey(), 'a');
  EXPECT_EQ(NowMs(), 21u);
  EXPECT_THROW(platform::PauseMs(100), platform::QuitRequest);
  EXPECT_LE(NowMs(), 60u);
}

TEST_F(Fixture, AWaitThatNeverEndsIsCutOffAfterTheGraceTime) {
  Click(10, 10);
  graceMs = 1000;
  EXPECT_THROW(for (;;) platform::ReadMouse(), platform::InputExhausted);
  EXPECT_EQ(NowMs(), 81u + 1000u + 1u);
}

TEST_F(Fixture, EachTestStartsOnAFreshDeviceWithTheMouseReset) {
  platform::SetDrawingColour(12);
  platform::DrawLine(0, 0, 639, 479);
  InstallFresh({});
  EXPECT_EQ(platform::DrawingColour(), 15);
  EXPECT_EQ(NowMs(), 0u);
  EXPECT_FALSE(platform::PointerShown());
  platform::ShowPointer();
  EXPECT_TRUE(Device().PointerVisible());
  EXPECT_EQ(Pixel(0, 0), 0);
}

}  // namespace
