#include "platform/tone_timeline.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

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
}  // namespace platform
