#include "board_check.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "board/geometry.h"
#include "platform/graphics/graphics.h"
#include "rules/guess_check.h"
#include "support/screen_text.h"

namespace soak {
namespace {

constexpr int kMarkerColour = 5;
constexpr int kBlackPin = 5;
constexpr int kWhitePin = 15;
constexpr int kCoveredPegCentre = 10;

// Straight from the picture, whatever viewport the program left set.
int Pixel(int x, int y) {
  return platform::Screen()[static_cast<std::size_t>(y) * platform::kScreenWidth + x];
}

// What the holes of a row show: the peg colour at each hole's centre, 0 for an empty hole.
board::Combination PegsOfRow(int row) {
  board::Combination pegs{};
  for (int hole = 0; hole < 4; ++hole) {
    pegs[hole] = static_cast<std::int16_t>(Pixel(board::RowCentreX(row), board::kHoleY[hole]));
  }
  return pegs;
}

rules::PinCount PinsOfRow(int row) {
  rules::PinCount pins;
  for (const rules::KeyPinPlace& place : rules::KeyPinPlaces(board::RowCentreX(row), 0)) {
    const int centre = Pixel(place.x, place.y);
    if (centre == kBlackPin) ++pins.black;
    if (centre == kWhitePin) ++pins.white;
  }
  return pins;
}

// How many pixels of a row's marker outline are in the marker colour, out of how many.
std::array<int, 2> MarkerPixels(int row) {
  const int x = board::RowCentreX(row);
  int marked = 0, all = 0;
  const auto look = [&](int px, int py) {
    ++all;
    marked += Pixel(px, py) == kMarkerColour;
  };
  for (int px = x - 25; px <= x + 24; ++px) {
    look(px, 191);
    look(px, 350);
  }
  for (int py = 192; py <= 349; ++py) {
    look(x - 25, py);
    look(x + 24, py);
  }
  return {marked, all};
}

std::string Text(const board::Combination& c) {
  std::string text;
  for (const std::int16_t colour : c) text += (text.empty() ? "" : ",") + std::to_string(colour);
  return text;
}

class Report {
 public:
  void Expect(bool holds, const std::string& what) {
    if (!holds) problems.push_back(what);
  }
  std::vector<std::string> problems;
};

void CheckRow(const board::GameState& state, int row, Report& report) {
  const std::string where = "row " + std::to_string(row) + ": ";
  const board::Combination pegs = PegsOfRow(row);
  const rules::PinCount pins = PinsOfRow(row);
  const bool scored = row < state.attempt || (row == state.attempt && state.gameOver == 1);
  if (scored) {
    board::Combination scoredPegs = pegs;
    const rules::PinCount expected =
        rules::CountPins(state.level, state.hiddenCombination, scoredPegs);
    report.Expect(std::none_of(pegs.begin(), pegs.end(), [](std::int16_t c) { return c == 0; }),
                  where + "a scored row with an empty hole: " + Text(pegs));
    report.Expect(pins.black == expected.black && pins.white == expected.white,
                  where + "key pins " + std::to_string(pins.black) + " black " +
                      std::to_string(pins.white) + " white for " + Text(pegs) + " against " +
                      Text(state.hiddenCombination));
  } else if (row == state.attempt) {
    report.Expect(pegs == state.guess,
                  where + "pegs " + Text(pegs) + " but the guess is " + Text(state.guess));
    report.Expect(pins.black == 0 && pins.white == 0, where + "key pins before scoring");
  } else {
    report.Expect(pegs == board::Combination{}, where + "pegs in a later row: " + Text(pegs));
    report.Expect(pins.black == 0 && pins.white == 0, where + "key pins in a later row");
  }
  const auto [marked, all] = MarkerPixels(row);
  if (row == state.attempt) {
    report.Expect(marked == all, where + "the current-row marker is incomplete");
  } else {
    report.Expect(marked == 0, where + "a row marker where the current row is not");
  }
}

void CheckHiddenColumn(const board::GameState& state, Report& report) {
  bool covered = true, revealed = true;
  for (int hole = 0; hole < 4; ++hole) {
    const int centre = Pixel(board::kHiddenColumnX, board::kHoleY[hole]);
    covered = covered && centre == kCoveredPegCentre;
    revealed = revealed && centre == state.hiddenCombination[hole];
  }
  // In trainer mode the column keeps whatever look the last game left it.
  if (state.gameOver == 1) {
    report.Expect(revealed, "the hidden column does not show " + Text(state.hiddenCombination));
  } else if (state.trainerMode == 0) {
    report.Expect(covered, "the hidden column is not covered during a game");
  } else {
    report.Expect(covered || revealed, "the hidden column is neither covered nor revealed");
  }
}

struct Rect {
  int left, top, right, bottom;
};
constexpr Rect kChangingParts[] = {
    {0, 0, 155, 28},       // the level buttons
    {408, 0, 487, 28},     // "Trainer"
    {12, 122, 623, 358},   // the board inside its frame: rows, row numbers, hidden column
    {11, 366, 312, 469},   // the message panel, where the name entry also writes
    {320, 367, 561, 409},  // the colour fields; the fourth is drawn in 0 until its first press
    {488, 414, 507, 426},  // the attempt number
    {462, 430, 500, 460},  // the selected colour
};

bool Changing(int x, int y) {
  for (const Rect& r : kChangingParts) {
    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return true;
  }
  return false;
}

}  // namespace

void FixedParts::Take() {
  reference_.assign(platform::Screen().begin(), platform::Screen().end());
  fixedRuns_.clear();
  for (std::size_t i = 0; i < reference_.size(); ++i) {
    const int x = static_cast<int>(i % platform::kScreenWidth);
    const int y = static_cast<int>(i / platform::kScreenWidth);
    if (Changing(x, y)) continue;
    if (!fixedRuns_.empty() && fixedRuns_.back().start + fixedRuns_.back().length == i) {
      ++fixedRuns_.back().length;
    } else {
      fixedRuns_.push_back({i, 1});
    }
  }
}

std::vector<std::string> FixedParts::Compare() const {
  const std::uint8_t* screen = platform::Screen().data();
  for (const Run& run : fixedRuns_) {
    if (std::memcmp(screen + run.start, reference_.data() + run.start, run.length) == 0) {
      continue;
    }
    std::size_t i = run.start;
    while (screen[i] == reference_[i]) ++i;
    const std::size_t x = i % platform::kScreenWidth, y = i / platform::kScreenWidth;
    return {"the main screen changed at (" + std::to_string(x) + ", " + std::to_string(y) +
            ") from " + std::to_string(reference_[i]) + " to " + std::to_string(screen[i])};
  }
  return {};
}

std::vector<std::string> CheckBoard(const board::GameState& state) {
  Report report;
  report.Expect(state.attempt >= 1 && state.attempt <= 10,
                "attempt " + std::to_string(state.attempt));
  if (!report.problems.empty()) return report.problems;
  report.Expect(
      state.rowX == board::RowCentreX(state.attempt),
      "rowX " + std::to_string(state.rowX) + " for attempt " + std::to_string(state.attempt));
  for (int row = 1; row <= 10; ++row) CheckRow(state, row, report);
  CheckHiddenColumn(state, report);
  std::string number = std::to_string(state.attempt);
  number.resize(2, ' ');
  const std::string shown = testsupport::ReadLine(490, 420, 2, 5);
  report.Expect(shown == number, "the attempt number reads \"" + shown + "\"");
  report.Expect(Pixel(480, 445) == state.selectedColour,
                "the selected-colour display shows " + std::to_string(Pixel(480, 445)) +
                    ", the state says " + std::to_string(state.selectedColour));
  return report.problems;
}

}  // namespace soak
