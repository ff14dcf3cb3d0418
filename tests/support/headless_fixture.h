// A fresh headless device for every test, with a timeline of scripted mouse, key and quit
// events that the device's tick hook delivers at their virtual times.
//
//   class ButtonTest : public testsupport::HeadlessFixture {};
//   TEST_F(ButtonTest, ClickRuns) {
//     Click(30, 20);                       // move, left down, 40 ms, up, 40 ms
//     EXPECT_TRUE(ui::ButtonClicked(...));  // polls the mouse; time moves as it polls
//   }
//
// Once the timeline is used up and `graceMs` more virtual milliseconds have passed, the
// device throws platform::InputExhausted, so a widget waiting for a release that never
// comes fails the test instead of hanging it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device.h"
#include "platform/graphics/graphics.h"
#include "platform/headless/headless_device.h"
#include "platform/headless/scripted_input.h"
#include "platform/services.h"

namespace testsupport {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

// The drawing area in force now, as one expectation per field.
inline void ExpectDrawingArea(int left, int top, int right, int bottom, bool clip) {
  const platform::DrawingArea area = platform::CurrentDrawingArea();
  EXPECT_EQ(area.left, left);
  EXPECT_EQ(area.top, top);
  EXPECT_EQ(area.right, right);
  EXPECT_EQ(area.bottom, bottom);
  EXPECT_EQ(area.clip, clip);
}

class HeadlessFixture : public ::testing::Test {
 protected:
  void SetUp() override { InstallFresh(DeviceConfig()); }

  // Override to test without a mouse driver, with little memory, and so on.
  virtual platform::HeadlessDevice::Config DeviceConfig() const { return {}; }

  // Installs a new device (and forgets the timeline); the drawing state starts over and
  // the picture is all colour 0, whatever an earlier test drew.
  void InstallFresh(platform::HeadlessDevice::Config config) {
    platform::ResetDrawingState();
    platform::ClearScreen();
    auto device = std::make_unique<platform::HeadlessDevice>(config);
    device_ = device.get();
    platform::InstallDevice(std::move(device));
    platform::SetQuitChecksEnabled(true);
    platform::ResetMouse();
    events_.clear();
    next_ = 0;
    cursorMs_ = 0;
    device_->SetTickHook([this](std::uint64_t nowMs) { Deliver(nowMs); });
  }

  platform::HeadlessDevice& Device() { return *device_; }
  std::uint64_t NowMs() const { return device_->NowMs(); }
  int Pixel(int x, int y) const {
    return platform::Screen()[static_cast<std::size_t>(y) * platform::kScreenWidth + x];
  }

  // Events at absolute virtual times. Events at the same time arrive in the order given.
  void ScheduleMouse(std::uint64_t atMs, int x, int y, int buttons) {
    Schedule({atMs, {.kind = platform::ScriptedInput::kMouse, .x = x, .y = y, .buttons = buttons}});
  }
  void ScheduleKey(std::uint64_t atMs, std::uint8_t code) {
    Schedule({atMs, {.kind = platform::ScriptedInput::kKeys, .keys = {static_cast<char>(code)}}});
  }
  void ScheduleQuit(std::uint64_t atMs) {
    Schedule({atMs, {.kind = platform::ScriptedInput::kQuit}});
  }

  // Sequential helpers: each starts where the previous one ended (at the earliest 1 ms
  // from now) and moves that point on.
  void MoveTo(int x, int y) {
    lastX_ = x;
    lastY_ = y;
    ScheduleMouse(Cursor(), x, y, buttons_);
  }
  void Press(int buttons) {
    buttons_ = buttons;
    ScheduleMouse(Cursor(), lastX_, lastY_, buttons_);
  }
  void Release() { Press(0); }
  void Wait(std::uint64_t ms) { cursorMs_ = Cursor() + ms; }
  void Click(int x, int y, int buttons = kLeftButton) {
    MoveTo(x, y);
    Press(buttons);
    Wait(40);
    Release();
    Wait(40);
  }
  void RightClick(int x, int y) { Click(x, y, kRightButton); }
  // Code page 437 bytes, one key each.
  void Type(std::string_view cp437) {
    for (const char c : cp437) ScheduleKey(Cursor(), static_cast<std::uint8_t>(c));
  }

  // How long input may be silent after the last event before the run is cut off.
  std::uint64_t graceMs = 5000;

 private:
  struct Event {
    std::uint64_t atMs;
    platform::ScriptedInput input;
  };

  std::uint64_t Cursor() {
    cursorMs_ = std::max(cursorMs_, device_->NowMs() + 1);
    return cursorMs_;
  }

  void Schedule(Event event) {
    const auto at =
        std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(),
                         event.atMs, [](std::uint64_t ms, const Event& e) { return ms < e.atMs; });
    events_.insert(at, event);
  }

  void Deliver(std::uint64_t nowMs) {
    while (next_ < events_.size() && events_[next_].atMs <= nowMs) {
      platform::ApplyInput(*device_, events_[next_++].input);
    }
    const std::uint64_t lastMs = events_.empty() ? 0 : events_.back().atMs;
    if (next_ == events_.size() && nowMs > std::max(lastMs, cursorMs_) + graceMs) {
      throw platform::InputExhausted{};
    }
  }

  platform::HeadlessDevice* device_ = nullptr;
  std::vector<Event> events_;
  std::size_t next_ = 0;
  std::uint64_t cursorMs_ = 0;
  int lastX_ = 0, lastY_ = 0, buttons_ = 0;
};

}  // namespace testsupport
