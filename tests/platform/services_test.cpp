#include "platform/services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/cp437.h"
#include "platform/headless/headless_device.h"
#include "platform/headless/scripted_input.h"
#include "platform/input.h"

namespace platform {
namespace {

class Services : public ::testing::Test {
 protected:
  HeadlessDevice& Install(HeadlessDevice::Config config = {}) {
    auto device = std::make_unique<HeadlessDevice>(config);
    device_ = device.get();
    InstallDevice(std::move(device));
    SetQuitChecksEnabled(true);
    return *device_;
  }
  void SetUp() override { Install(); }

  HeadlessDevice* device_ = nullptr;
};

TEST_F(Services, PointerHidesNestAndAShowWhileVisibleDoesNothing) {
  struct Step {
    char op;  // R reset, S show, H hide
    bool visible;
  };
  const std::vector<Step> steps = {
      {'R', false}, {'S', true},  {'S', true},  {'H', false},  // the second show was ignored
      {'H', false}, {'H', false}, {'S', false}, {'S', false},
      {'S', true},  {'H', false}, {'R', false}, {'S', true},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    switch (steps[i].op) {
      case 'R':
        ASSERT_TRUE(ResetMouse());
        break;
      case 'S':
        ShowPointer();
        break;
      case 'H':
        HidePointer();
        break;
    }
    EXPECT_EQ(PointerShown(), steps[i].visible) << "step " << i;
    EXPECT_EQ(device_->PointerVisible(), steps[i].visible) << "step " << i;
  }
}

TEST_F(Services, WithoutAMouseDriverShowAndHideDoNothing) {
  HeadlessDevice::Config config;
  config.mouseDriver = false;
  Install(config);
  EXPECT_FALSE(ResetMouse());
  ShowPointer();
  EXPECT_FALSE(device_->PointerVisible());
  HidePointer();
  HidePointer();
  ShowPointer();
  EXPECT_FALSE(PointerShown());
}

TEST_F(Services, PollPointsMoveTheVirtualClock) {
  EXPECT_EQ(Milliseconds(), 0u);
  ReadMouse();
  EXPECT_EQ(Milliseconds(), 1u);
  IsKeyWaiting();
  EXPECT_EQ(Milliseconds(), 2u);
  PauseMs(250);
  EXPECT_EQ(Milliseconds(), 252u);
  PauseMs(-5);
  PauseMs(0);
  EXPECT_EQ(Milliseconds(), 252u);
}

TEST_F(Services, ReadKeyWaitsForTheKeyAndKeepsTwoByteKeysInOrder) {
  device_->SetTickHook([this](std::uint64_t now) {
    if (now == 50) {
      device_->PushKey(0);
      device_->PushKey(59);  // F1
    }
  });
  EXPECT_FALSE(IsKeyWaiting());
  EXPECT_EQ(WaitForKey(), 0);
  EXPECT_GE(Milliseconds(), 50u);
  EXPECT_TRUE(IsKeyWaiting());
  EXPECT_EQ(WaitForKey(), 59);
  EXPECT_FALSE(IsKeyWaiting());
}

TEST_F(Services, MouseReadsSeeInputAtItsScheduledTime) {
  device_->SetTickHook([this](std::uint64_t now) {
    if (now == 3) device_->SetMouse(100, 200, 1);
  });
  EXPECT_EQ(ReadMouse().buttons, 0);
  EXPECT_EQ(ReadMouse().buttons, 0);
  const MouseState third = ReadMouse();
  EXPECT_EQ(third.buttons, 1);
  EXPECT_EQ(third.x, 100);
  EXPECT_EQ(third.y, 200);
  PauseMs(static_cast<int>(InputModel::kHoldMs));  // the press has been delivered
  SetMousePosition(-10, 9999);
  EXPECT_EQ(ReadMouse().x, 0);
  EXPECT_EQ(ReadMouse().y, 479);
}

TEST_F(Services, BeepLogsItsToneWithStartAndLength) {
  PauseMs(7);
  Beep(2000, 10);
  Beep(800, 5);
  ASSERT_EQ(device_->Tones().size(), 2u);
  EXPECT_EQ(device_->Tones()[0].startMs, 7u);
  EXPECT_EQ(device_->Tones()[0].hertz, 2000);
  EXPECT_EQ(device_->Tones()[0].lengthMs, 10u);
  EXPECT_EQ(device_->Tones()[1].startMs, 17u);
  EXPECT_EQ(device_->Tones()[1].hertz, 800);
  EXPECT_EQ(device_->Tones()[1].lengthMs, 5u);
}

TEST_F(Services, QuitSurfacesAtEveryPollPointUnlessChecksAreOff) {
  const std::vector<void (*)()> pollPoints = {[] { ReadMouse(); }, [] { IsKeyWaiting(); },
                                              [] { WaitForKey(); }, [] { PauseMs(5); }};
  for (std::size_t i = 0; i < pollPoints.size(); ++i) {
    Install().RequestQuit();
    device_->PushKey('x');
    EXPECT_THROW(pollPoints[i](), QuitRequest) << "poll point " << i;
    SetQuitChecksEnabled(false);
    EXPECT_NO_THROW(pollPoints[i]()) << "poll point " << i;
  }
  SetQuitChecksEnabled(true);
}

TEST_F(Services, AQuitDuringABeepSilencesTheSpeaker) {
  device_->SetTickHook([this](std::uint64_t now) {
    if (now == 15) device_->RequestQuit();
  });
  EXPECT_THROW(Beep(1000, 100), QuitRequest);
  ASSERT_EQ(device_->Tones().size(), 1u);
  const std::uint64_t length = device_->Tones()[0].lengthMs;
  EXPECT_GE(length, 15u);
  EXPECT_LE(length, 25u);  // stopped at the first poll after the request
  SetQuitChecksEnabled(false);
  PauseMs(200);
  EXPECT_EQ(device_->Tones()[0].lengthMs, length);
}

TEST_F(Services, TextScreenWritesUtf8AndReadsTypedKeysUpToEnter) {
  WriteTextLine(ToCp437("Kolorix benötigt ein VGA-Grafikkarte,"));
  WriteTextLine("");
  EXPECT_EQ(device_->TextScreen(), "Kolorix benötigt ein VGA-Grafikkarte,\n\n");
  for (const char c : std::string("ab\bc\x84") + '\0' + "\x48" + "d\rrest") {
    device_->PushKey(static_cast<std::uint8_t>(c));
  }
  EXPECT_EQ(ReadTextLine(),
            "ac\x84"
            "d");
  EXPECT_EQ(device_->KeysWaiting(), 4u);
}

TEST_F(Services, ReadingATextLineWithoutInputEndsTheRun) {
  EXPECT_THROW(ReadTextLine(), InputExhausted);
  device_->PushKey('a');
  EXPECT_THROW(ReadTextLine(), InputExhausted);  // no Enter follows
}

// What the tests, the replay tool and the soak rely on: a move drags the buttons held, a
// change of buttons happens where the pointer is, keys arrive in the order typed.
TEST_F(Services, ScriptedInputDragsWithTheButtonsHeldAndTypesInOrder) {
  const auto expectMouse = [this](int buttons, int x, int y) {
    const MouseState m = device_->CurrentMouse();
    EXPECT_EQ(m.buttons, buttons);
    EXPECT_EQ(m.x, x);
    EXPECT_EQ(m.y, y);
  };
  ApplyInput(*device_, {.kind = ScriptedInput::kMouse, .x = 10, .y = 20, .buttons = 1});
  ApplyInput(*device_, {.kind = ScriptedInput::kMove, .x = 30, .y = 40});
  expectMouse(1, 30, 40);
  ApplyInput(*device_, {.kind = ScriptedInput::kButtons, .buttons = 3});
  expectMouse(3, 30, 40);
  ApplyInput(*device_, {.kind = ScriptedInput::kButtons, .buttons = 0});
  expectMouse(0, 30, 40);

  ApplyInput(*device_, {.kind = ScriptedInput::kKeys, .keys = std::string("a\0K", 3)});
  EXPECT_EQ(WaitForKey(), 'a');
  EXPECT_EQ(WaitForKey(), 0);
  EXPECT_EQ(WaitForKey(), 'K');
  EXPECT_FALSE(device_->QuitRequested());
  ApplyInput(*device_, {.kind = ScriptedInput::kQuit});
  EXPECT_THROW(IsKeyWaiting(), QuitRequest);
}

TEST_F(Services, DiskAndHeapComeFromTheConfigOrTheMachine) {
  HeadlessDevice::Config config;
  config.freeDisk = 1234;
  config.freeHeap = 0;
  Install(config);
  EXPECT_EQ(FreeDiskBytes(), 1234);
  EXPECT_EQ(FreeHeapBytes(), 0);
  Install();
  EXPECT_GT(FreeDiskBytes(), 0);
#ifdef __linux__
  EXPECT_GT(FreeHeapBytes(), 0);
#endif
}

}  // namespace
}  // namespace platform
