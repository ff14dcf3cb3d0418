#include "platform/pacer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

TEST(PacerTest, QuietLoopWaitsForInputAndNewsKeepsItRunning) {
  Pacer pacer;
  pacer.Waited(1000);
  EXPECT_FALSE(pacer.AtPoll(1000.0, true, false));
  EXPECT_FALSE(pacer.AtPoll(1000.5, false, false));  // just after news: the game may still react
  std::optional<double> wait = pacer.AtPoll(1001.0, false, false);
  ASSERT_TRUE(wait);
  EXPECT_EQ(*wait, Pacer::kIdleWaitMs);
  pacer.Waited(1017);
  // Still nothing new after the wait: the next poll waits again at once.
  EXPECT_TRUE(pacer.AtPoll(1017.0, false, false));
  // Input came: polling goes on without waiting.
  pacer.Waited(1020);
  EXPECT_FALSE(pacer.AtPoll(1020.0, true, false));
  // Quiet for long: waits with no limit, which input still ends at once.
  EXPECT_EQ(*pacer.AtPoll(1020 + Pacer::kLongQuietMs - 1, false, false), Pacer::kIdleWaitMs);
  EXPECT_TRUE(std::isinf(*pacer.AtPoll(1020 + Pacer::kLongQuietMs, false, false)));
  pacer.Waited(1400);
  EXPECT_FALSE(pacer.AtPoll(1400, true, false));
}

TEST(PacerTest, BusyLoopGivesWayBrieflyEverySixteenMilliseconds) {
  Pacer pacer;
  pacer.Waited(0);
  double now = 0;
  int yields = 0;
  // A loop that draws all the time, polling every 0.1 ms, for 100 ms.
  for (int i = 0; i < 1000; ++i, now += 0.1) {
    std::optional<double> wait = pacer.AtPoll(now, true, false);
    if (!wait) continue;
    EXPECT_EQ(*wait, 0.0);
    ++yields;
    pacer.Waited(now);
  }
  EXPECT_GE(yields, 100 / 17);
  EXPECT_LE(yields, 100 / 16 + 1);
}

TEST(PacerTest, NeverSleepsWhileAButtonChangeIsDelivered) {
  Pacer pacer;
  pacer.Waited(0);
  // Long quiet, then a press waits: every poll of its delivery goes on, giving way only for
  // a moment every kMaxRunMs, however long the delivery lasts.
  EXPECT_EQ(*pacer.AtPoll(500, false, false), Pacer::kLongIdleWaitMs);
  pacer.Waited(600);
  for (double now = 600; now < 700; now += 0.5) {
    std::optional<double> wait = pacer.AtPoll(now, false, true);
    if (!wait) continue;
    EXPECT_EQ(*wait, 0.0) << "at " << now;
    pacer.Waited(now);
  }
  // Delivered: the loop waits again once it has been quiet for a moment.
  EXPECT_FALSE(pacer.AtPoll(700.0, false, false));
  EXPECT_EQ(*pacer.AtPoll(700.5, false, false), Pacer::kIdleWaitMs);
}

}  // namespace
}  // namespace platform
