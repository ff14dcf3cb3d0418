#include "script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace replay {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ReplayScript, SetUpCommandsFillTheDeviceConfig) {
  const Script script = ParseScript(
      "# a comment line\n"
      "\n"
      "time 23:05:09.07   # trailing comment\n"
      "display other\n"
      "mouse no\n"
      "heap 1000\n"
      "disk 0\n");
  EXPECT_EQ(script.config.startTime.hours, 23);
  EXPECT_EQ(script.config.startTime.minutes, 5);
  EXPECT_EQ(script.config.startTime.seconds, 9);
  EXPECT_EQ(script.config.startTime.hundredths, 7);
  EXPECT_EQ(script.config.display, platform::DisplayKind::other);
  EXPECT_FALSE(script.config.mouseDriver);
  EXPECT_EQ(script.config.freeHeap, 1000);
  EXPECT_EQ(script.config.freeDisk, 0);
  EXPECT_TRUE(script.steps.empty());
}

TEST(ReplayScript, DefaultsWithoutSetUp) {
  const Script script = ParseScript("wait 5\n");
  EXPECT_EQ(script.config.startTime.hours, 12);
  EXPECT_EQ(script.config.startTime.minutes, 0);
  EXPECT_EQ(script.config.display, platform::DisplayKind::vga);
  EXPECT_TRUE(script.config.mouseDriver);
  EXPECT_EQ(script.config.freeHeap, -1);
  EXPECT_EQ(script.config.freeDisk, -1);
}

TEST(ReplayScript, TapsLetGoAtOnce) {
  const Script script = ParseScript("tap 5 6\nrtap 7 8\n");
  ASSERT_EQ(script.steps.size(), 8u);
  const std::vector<Step::Kind> kinds = {Step::kMove, Step::kButtons, Step::kButtons, Step::kWait};
  for (std::size_t i = 0; i < script.steps.size(); ++i) {
    EXPECT_EQ(script.steps[i].kind, kinds[i % 4]) << i;
  }
  EXPECT_EQ(script.steps[0].x, 5);
  EXPECT_EQ(script.steps[1].buttons, 1);
  EXPECT_EQ(script.steps[2].buttons, 0);
  EXPECT_EQ(script.steps[3].ms, 40u);
  EXPECT_EQ(script.steps[5].buttons, 2);
  EXPECT_THROW(ParseScript("tap 5\n"), ScriptError);
}

TEST(ReplayScript, ClicksBecomeMovePressHoldReleaseHold) {
  const Script script = ParseScript("rclick 639 479\nclick 0 0\n");
  ASSERT_EQ(script.steps.size(), 10u);
  const Step& move = script.steps[0];
  EXPECT_EQ(move.kind, Step::kMove);
  EXPECT_EQ(move.x, 639);
  EXPECT_EQ(move.y, 479);
  EXPECT_EQ(script.steps[1].kind, Step::kButtons);
  EXPECT_EQ(script.steps[1].buttons, 2);
  EXPECT_EQ(script.steps[2].kind, Step::kWait);
  EXPECT_EQ(script.steps[2].ms, 40u);
  EXPECT_EQ(script.steps[3].kind, Step::kButtons);
  EXPECT_EQ(script.steps[3].buttons, 0);
  EXPECT_EQ(script.steps[4].ms, 40u);
  EXPECT_EQ(script.steps[6].buttons, 1);
  EXPECT_EQ(script.steps[9].line, 2);
}

TEST(ReplayScript, TypedTextAndKeys) {
  struct Case {
    std::string line;
    Bytes keys;
  };
  const std::vector<Case> cases = {
      {"type Hans", {'H', 'a', 'n', 's'}},
      {"type  a b  ", {' ', 'a', ' ', 'b', ' ', ' '}},  // blanks typed, up to the line's end
      {"type Jörg # the name", {'J', 0x94, 'r', 'g'}},  // blanks before a comment only part
      {"type ß\\r", {0xE1, 13}},
      {"type a\\bb\\\\", {'a', 8, 'b', '\\'}},
      {"type x\r", {'x'}},  // a CRLF line end is not typed
      {"key f1", {0, 59}},
      {"key f10", {0, 68}},
      {"key up", {0, 72}},
      {"key down", {0, 80}},
      {"key left", {0, 75}},
      {"key right", {0, 77}},
      {"key home", {0, 71}},
      {"key end", {0, 79}},
      {"key pgup", {0, 73}},
      {"key pgdn", {0, 81}},
      {"key ins", {0, 82}},
      {"key del", {0, 83}},
      {"key esc", {27}},
      {"key tab", {9}},
  };
  for (const Case& c : cases) {
    const Script script = ParseScript(c.line + "\n");
    ASSERT_EQ(script.steps.size(), 1u) << c.line;
    EXPECT_EQ(script.steps[0].kind, Step::kKeys) << c.line;
    EXPECT_EQ(script.steps[0].keys, c.keys) << c.line;
  }
}

TEST(ReplayScript, OtherStepsKeepTheirArguments) {
  const Script script = ParseScript(
      "move 10 20\npress both\nrelease\nwait 0\nwait 1500\nclose\n"
      "shot out/a b.png  # spaces are part of a name\ndump d.bin\ntones t.txt\n"
      "textscreen s.txt");
  ASSERT_EQ(script.steps.size(), 10u);
  EXPECT_EQ(script.steps[1].buttons, 3);
  EXPECT_EQ(script.steps[2].buttons, 0);
  EXPECT_EQ(script.steps[3].ms, 0u);
  EXPECT_EQ(script.steps[4].ms, 1500u);
  EXPECT_EQ(script.steps[5].kind, Step::kClose);
  EXPECT_EQ(script.steps[6].kind, Step::kShot);
  EXPECT_EQ(script.steps[6].file, "out/a b.png");
  EXPECT_EQ(script.steps[7].kind, Step::kDump);
  EXPECT_EQ(script.steps[8].kind, Step::kTones);
  EXPECT_EQ(script.steps[9].kind, Step::kTextScreen);
  EXPECT_EQ(script.steps[9].file, "s.txt");
  EXPECT_EQ(script.steps[9].line, 10);
}

TEST(ReplayScript, MalformedLinesAreRefusedWithTheirLineNumber) {
  struct Case {
    std::string script;
    int line;
  };
  const std::vector<Case> cases = {
      {"jump 1 2", 1},          {"# ok\n\nmove 1 2\ntime 12:00:00.00", 4},  // set-up after input
      {"wait 5\nmouse no", 2},  {"time 24:00:00.00", 1},
      {"time 12:60:00.00", 1},  {"time 12:00:00", 1},
      {"time 12:00:00.0x", 1},  {"time", 1},
      {"display cga", 1},       {"mouse maybe", 1},
      {"heap -5", 1},           {"disk lots", 1},
      {"move 640 0", 1},        {"move 0 480", 1},
      {"move -1 0", 1},         {"move 1", 1},
      {"move 1 2 3", 1},        {"move 1x 2", 1},
      {"click 10", 1},          {"rclick 10 500", 1},
      {"press middle", 1},      {"press", 1},
      {"release now", 1},       {"close 1", 1},
      {"wait -1", 1},           {"wait", 1},
      {"wait 1.5", 1},          {"type", 1},
      {"type \xE2\x82\xAC", 1},  // the euro sign is not in code page 437
      {"type a\\n", 1},         {"type trailing\\", 1},
      {"key f11", 1},           {"key", 1},
      {"key up down", 1},       {"shot", 1},
      {"dump   # no name", 1},  {"move 1 2\n\n# c\nwait 10\nwait x", 5},
  };
  for (const Case& c : cases) {
    try {
      ParseScript(c.script);
      ADD_FAILURE() << "accepted: " << c.script;
    } catch (const ScriptError& error) {
      EXPECT_EQ(error.line, c.line) << c.script;
      EXPECT_FALSE(std::string(error.what()).empty()) << c.script;
    }
  }
}

}  // namespace
}  // namespace replay
