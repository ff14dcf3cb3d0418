#include "platform/web/pacing.h"

#include <gtest/gtest.h>

namespace platform::web {
namespace {

TEST(PacerTest, QuietLoopWaitsForInputAndNewsKeepsItRunning) {
  Pacer pacer;
  pacer.Waited(1000);
  EXPECT_FALSE(pacer.AtPoll(1000.0, true));
  EXPECT_FALSE(pacer.AtPoll(1000.5, false));  // just after news: the game may still react
  std::optional<double> wait = pacer.AtPoll(1001.0, false);
  ASSERT_TRUE(wait);
  EXPECT_EQ(*wait, Pacer::kIdleWaitMs);
  pacer.Waited(1017);
  // Still nothing new after the wait: the next poll waits again at once.
  EXPECT_TRUE(pacer.AtPoll(1017.0, false));
  // Input came: polling goes on without waiting.
  pacer.Waited(1020);
  EXPECT_FALSE(pacer.AtPoll(1020.0, true));
  // Quiet for long: longer waits, which input still ends at once.
  EXPECT_EQ(*pacer.AtPoll(1020 + Pacer::kLongQuietMs - 1, false), Pacer::kIdleWaitMs);
  EXPECT_EQ(*pacer.AtPoll(1020 + Pacer::kLongQuietMs, false), Pacer::kLongIdleWaitMs);
  pacer.Waited(1400);
  EXPECT_FALSE(pacer.AtPoll(1400, true));
}

TEST(PacerTest, BusyLoopGivesWayBrieflyEverySixteenMilliseconds) {
  Pacer pacer;
  pacer.Waited(0);
  double now = 0;
  int yields = 0;
  // A loop that draws all the time, polling every 0.1 ms, for 100 ms.
  for (int i = 0; i < 1000; ++i, now += 0.1) {
    std::optional<double> wait = pacer.AtPoll(now, true);
    if (!wait) continue;
    EXPECT_EQ(*wait, 0.0);
    ++yields;
    pacer.Waited(now);
  }
  EXPECT_GE(yields, 100 / 17);
  EXPECT_LE(yields, 100 / 16 + 1);
}

TEST(ToneTimelineTest, LateTimersDoNotStretchTones) {
  ToneTimeline timeline;
  // A 10 ms click: on, a sleep that the browser ends 3 ms late, off.
  double on = timeline.SwitchTime(500);
  double end = timeline.SleepUntil(500.2, 10);
  EXPECT_EQ(end, 510);
  EXPECT_EQ(timeline.SwitchTime(513), on + 10);
  // A 100 ms tone slept in ten slices, each woken up to 4 ms late.
  on = timeline.SwitchTime(2000);
  double now = 2000;
  for (int slice = 0; slice < 10; ++slice) {
    double until = timeline.SleepUntil(now, 10);
    now = until + 4;
  }
  EXPECT_EQ(timeline.SwitchTime(now), on + 100);
}

TEST(ToneTimelineTest, ChainBreaksAfterOtherWork) {
  ToneTimeline timeline;
  timeline.SwitchTime(100);
  timeline.SleepUntil(100, 10);
  // The program drew for a long time before the next switch: it sounds when it was made.
  const double late = 110 + ToneTimeline::kMaxLagMs + 1;
  EXPECT_EQ(timeline.SwitchTime(late), late);
  // A sleep that a quit cut short (woken before its end) does not move a switch earlier.
  timeline.SleepUntil(1000, 50);
  EXPECT_EQ(timeline.SwitchTime(1020), 1020);
}

}  // namespace
}  // namespace platform::web
