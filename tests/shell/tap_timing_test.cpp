// Every click counts: a tap of any length on any widget of the main screen, arriving while
// the game polls or while it is busy in one of its pauses, takes effect exactly once. The
// whole program runs on the headless device, whose clock moves 1 ms at every poll, so a
// pass of the main loop takes some fifteen milliseconds, as it does on a slow machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "board/game_state.h"
#include "halloffame/table.h"
#include "platform/headless/headless_device.h"
#include "shell/program.h"
#include "support/headless_fixture.h"
#include "support/scratch_directory.h"

namespace {

constexpr int kLeft = testsupport::kLeftButton;
constexpr int kRight = testsupport::kRightButton;
constexpr int kFieldY = 389;
constexpr int kTopY = 14;
constexpr int kFirstRowX = 590;
constexpr int kFirstHoleY = 210;
constexpr int kFieldColours[] = {1, 2, 4, 5, 14, 15};

int FieldX(int index) {
  return 322 + 40 * index + 19;
}

enum class Arrival { idle, capping, reveal };

struct Widget {
  const char* name;
  int x, y, buttons;
  int hertz;  // the press's tone; 0: none
  // Set-up on the board before the tap, when the widget needs one.
  enum Needs { nothing, pegInFirstHole, fullRow } needs;
  // The effect, checked after the run; `ended` says whether the program ended.
  std::function<void(const board::GameState&, bool ended)> check;
};

std::vector<Widget> Widgets() {
  std::vector<Widget> widgets;
  for (int i = 0; i < 6; ++i) {
    const int colour = kFieldColours[i];
    widgets.push_back(
        {"colour field", FieldX(i), kFieldY, kLeft, 2100, Widget::nothing,
         [colour](const board::GameState& s, bool) { EXPECT_EQ(s.selectedColour, colour); }});
  }
  widgets.push_back({"hole, left button", kFirstRowX, kFirstHoleY, kLeft, 0, Widget::nothing,
                     [](const board::GameState& s, bool) {
                       EXPECT_EQ(s.guess, (board::Combination{1, 0, 0, 0}));
                     }});
  widgets.push_back({"hole, right button", kFirstRowX, kFirstHoleY, kRight, 0,
                     Widget::pegInFirstHole, [](const board::GameState& s, bool) {
                       EXPECT_EQ(s.guess, (board::Combination{0, 0, 0, 0}));
                     }});
  widgets.push_back({"O.K.", 592, 389, kLeft, 3000, Widget::fullRow,
                     [](const board::GameState& s, bool) { EXPECT_EQ(s.attempt, 2); }});
  widgets.push_back(
      {"Neu", 190, kTopY, kLeft, 2000, Widget::pegInFirstHole, [](const board::GameState& s, bool) {
         EXPECT_EQ(s.guess, (board::Combination{0, 0, 0, 0}));
       }});
  widgets.push_back({"Info", 523, kTopY, kLeft, 2000, Widget::nothing, nullptr});
  widgets.push_back(
      {"Trainer", 447, kTopY, kLeft, 2000, Widget::nothing, [](const board::GameState& s, bool) {
         EXPECT_EQ(s.trainerMode, 1) << "switched once, not twice";
       }});
  widgets.push_back({"Level II", 115, kTopY, kLeft, 2000, Widget::nothing,
                     [](const board::GameState& s, bool) { EXPECT_EQ(s.level, 2); }});
  widgets.push_back({"Fames", 40, 77, kLeft, 2000, Widget::nothing, nullptr});
  widgets.push_back({"ENDE !", 599, kTopY, kLeft, 2000, Widget::nothing,
                     [](const board::GameState&, bool ended) { EXPECT_TRUE(ended); }});
  return widgets;
}

class TapTimingTest : public testsupport::HeadlessFixture {
 protected:
  // Input at absolute virtual times, from a point that moves on.
  void Key(std::uint8_t code) { ScheduleKey(at_++, code); }
  void Tap(int x, int y, int buttons, std::uint64_t lengthMs) {
    ScheduleMouse(at_, x, y, 0);
    ScheduleMouse(at_, x, y, buttons);
    ScheduleMouse(at_ + lengthMs, x, y, 0);
    at_ += lengthMs;
  }
  void PlainClick(int x, int y, int buttons = kLeft) {
    Tap(x, y, buttons, 40);
    at_ += 40;
  }
  void Pause(std::uint64_t ms) { at_ += ms; }

  // A key ends the intro, "Weiter" the instructions; then the board is quiet.
  void ReachBoard() {
    at_ = 1;
    Key('\r');
    Pause(20);
    PlainClick(40, 14);
    Pause(300);
  }

  bool Run() {
    try {
      EXPECT_EQ(shell::RunProgram(), 0);
      return true;
    } catch (const platform::InputExhausted&) {
      return false;
    }
  }

  // The first game's hidden combination, found by a run that only reaches the board: the
  // clock and so the random seed are the same in every run up to there.
  board::Combination FirstHiddenCombination() {
    ReachBoard();
    Run();
    const board::Combination hidden = board::ProgramState().hiddenCombination;
    InstallFresh(DeviceConfig());
    return hidden;
  }

  void PlaceRow(const board::Combination& colours) {
    for (int hole = 0; hole < 4; ++hole) {
      const int field = static_cast<int>(
          std::find(std::begin(kFieldColours), std::end(kFieldColours), colours[hole]) -
          std::begin(kFieldColours));
      PlainClick(FieldX(field), kFieldY);
      PlainClick(kFirstRowX, kFirstHoleY + 40 * hole);
    }
  }

  // Leads up to the moment the tap arrives; returns how long the game will not read the
  // mouse from then on, at the least.
  std::uint64_t Prepare(const Widget& widget, Arrival arrival, const board::Combination& hidden) {
    ReachBoard();
    if (arrival == Arrival::reveal) {
      // A trainer game won at the first attempt: the hidden pegs are revealed one by one,
      // and a new game starts.
      PlainClick(447, kTopY);
      Pause(300);
      PlaceRow(hidden);
      Tap(592, 389, kLeft, 40);
      Pause(100);
      return 300;
    }
    if (widget.needs == Widget::pegInFirstHole) PlainClick(kFirstRowX, kFirstHoleY);
    if (widget.needs == Widget::fullRow) {
      const board::Combination wrong{hidden[1], hidden[0], hidden[3], hidden[2]};
      PlaceRow(wrong);
    }
    Pause(200);
    if (arrival == Arrival::capping) {
      // "Neu": the hidden column is capped again, hole by hole, before the game reads on.
      Tap(190, kTopY, kLeft, 40);
      Pause(10);
      return 150;
    }
    return 0;
  }

  static int TonesSince(const std::vector<platform::ToneRecord>& tones, int hertz,
                        std::uint64_t sinceMs, std::uint64_t* firstStart) {
    int count = 0;
    for (const platform::ToneRecord& tone : tones) {
      if (tone.hertz != hertz || tone.startMs < sinceMs) continue;
      if (count++ == 0) *firstStart = tone.startMs;
    }
    return count;
  }

  testsupport::ScratchDirectory scratch_;
  std::uint64_t at_ = 1;
};

TEST_F(TapTimingTest, EveryTapOnEveryWidgetTakesEffectExactlyOnce) {
  const board::Combination hidden = FirstHiddenCombination();
  ASSERT_NE(hidden[0], 0);
  const char* arrivalNames[] = {"idle", "capping", "reveal"};
  for (const Widget& widget : Widgets()) {
    for (const Arrival arrival : {Arrival::idle, Arrival::capping, Arrival::reveal}) {
      // After a new game the row is empty again: nothing to take out, no "O.K." to press.
      if (arrival != Arrival::idle && widget.needs != Widget::nothing &&
          std::string(widget.name) != "Neu") {
        continue;
      }
      for (const std::uint64_t length : {0u, 1u, 30u, 150u}) {
        SCOPED_TRACE(std::string(widget.name) + " at " + std::to_string(widget.x) + ", " +
                     arrivalNames[static_cast<int>(arrival)] + ", tap of " +
                     std::to_string(length) + " ms");
        InstallFresh(DeviceConfig());
        std::remove("Fames.wdh");
        const std::uint64_t busyMs = Prepare(widget, arrival, hidden);
        const std::uint64_t tapAt = at_;
        Tap(widget.x, widget.y, widget.buttons, length);
        Pause(500);
        const bool ended = Run();
        const board::GameState& state = board::ProgramState();
        if (widget.check) widget.check(state, ended);
        if (widget.hertz != 0) {
          std::uint64_t firstStart = 0;
          EXPECT_EQ(TonesSince(Device().Tones(), widget.hertz, tapAt, &firstStart), 1)
              << "the press's click tone";
          // The tap really came while the game was busy: it was seen only afterwards.
          EXPECT_GE(firstStart, tapAt + busyMs);
        }
        if (std::string(widget.name) != "ENDE !") {
          EXPECT_FALSE(ended);
        }
      }
    }
  }
}

// The name entry reads only keys: a click on "ENDE !" meanwhile means nothing, and it
// must not end the program once the name is in.
TEST_F(TapTimingTest, AClickDuringTheNameEntryIsNotReplayedAfterIt) {
  const board::Combination hidden = FirstHiddenCombination();
  ReachBoard();
  PlaceRow(hidden);
  PlainClick(592, 389);
  Pause(2000);  // the reveal, the congratulation, and the name is asked for
  PlainClick(599, kTopY);
  Tap(599, kTopY, kLeft, 0);
  Pause(100);
  for (const char c : std::string("Ab\r")) Key(static_cast<std::uint8_t>(c));
  Pause(500);
  EXPECT_FALSE(Run()) << "the program ended";
  EXPECT_EQ(board::ProgramState().gameOver, 1);
  EXPECT_EQ(board::ProgramState().attempt, 1);
  EXPECT_EQ(halloffame::Table()[0].name, "Ab") << "the name was entered";
}

// The smallest tap on the last widget of a pass: the sixth colour field, read after every
// other widget of the main loop.
TEST_F(TapTimingTest, AOneMillisecondTapOnTheSixthColourFieldSelectsWhite) {
  ReachBoard();
  Tap(FieldX(5), kFieldY, kLeft, 1);
  Pause(200);
  Run();
  EXPECT_EQ(board::ProgramState().selectedColour, 15);
  EXPECT_EQ(Pixel(480, 445), 15) << "the selected-colour display";
}

}  // namespace
