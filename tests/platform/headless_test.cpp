#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless_device.h"

namespace platform {
namespace {

TEST(HeadlessDevice, TheTickHookSeesEveryMillisecondOnce) {
  HeadlessDevice device;
  std::vector<std::uint64_t> ticks;
  device.SetTickHook([&](std::uint64_t now) { ticks.push_back(now); });
  device.Poll();
  device.Sleep(3);
  device.Poll();
  device.Sleep(0);
  device.Sleep(-4);
  EXPECT_EQ(ticks, (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(device.Milliseconds(), 5u);
}

TEST(HeadlessDevice, TheTimeLimitEndsARunThatWouldHang) {
  HeadlessDevice::Config config;
  config.timeLimitMs = 100;
  HeadlessDevice device(config);
  device.Sleep(100);
  EXPECT_THROW(device.Poll(), InputExhausted);
}

TEST(HeadlessDevice, TimeOfDayRunsFromTheConfiguredStartAndWrapsAtMidnight) {
  HeadlessDevice::Config config;
  config.startTime = {23, 59, 59, 98};
  HeadlessDevice device(config);
  const auto at = [&] {
    const TimeOfDay t = device.Now();
    return std::vector<int>{t.hours, t.minutes, t.seconds, t.hundredths};
  };
  EXPECT_EQ(at(), (std::vector<int>{23, 59, 59, 98}));
  device.Sleep(19);
  EXPECT_EQ(at(), (std::vector<int>{23, 59, 59, 99}));
  device.Sleep(1);
  EXPECT_EQ(at(), (std::vector<int>{0, 0, 0, 0}));
  device.Sleep(61'005);
  EXPECT_EQ(at(), (std::vector<int>{0, 1, 1, 0}));
}

TEST(HeadlessDevice, ToneLogKeepsStartsLengthsAndTheSoundingTone) {
  HeadlessDevice device;
  device.Sleep(5);
  device.ToneOn(2000);
  device.Sleep(10);
  device.ToneOn(2000);  // already sounding: the same tone goes on
  device.Sleep(5);
  device.ToneOn(3000);  // a new pitch starts a new tone
  device.Sleep(2);
  ASSERT_EQ(device.Tones().size(), 2u);
  EXPECT_EQ(device.Tones()[0].startMs, 5u);
  EXPECT_EQ(device.Tones()[0].lengthMs, 15u);
  EXPECT_EQ(device.Tones()[1].startMs, 20u);
  EXPECT_EQ(device.Tones()[1].lengthMs, 2u);  // sounding, so far
  device.ToneOff();
  device.Sleep(50);
  EXPECT_EQ(device.Tones()[1].lengthMs, 2u);
}

TEST(HeadlessDevice, MouseInputIsClampedToTheScreen) {
  HeadlessDevice device;
  device.SetMouse(-5, 700, 0xFF);
  const MouseState m = device.CurrentMouse();
  EXPECT_EQ(m.x, 0);
  EXPECT_EQ(m.y, 479);
  EXPECT_EQ(m.buttons, 7);
  device.SetMousePosition(900, -1);
  EXPECT_EQ(device.CurrentMouse().x, 639);
  EXPECT_EQ(device.CurrentMouse().y, 0);
  EXPECT_EQ(device.CurrentMouse().buttons, 7);
}

}  // namespace
}  // namespace platform
