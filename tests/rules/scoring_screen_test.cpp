// EvaluateGuess on the drawn main screen: what it changes on the board and in the state.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/game_state.h"
#include "board/geometry.h"
#include "board/main_screen.h"
#include "halloffame/table.h"
#include "platform/graphics/graphics.h"
#include "rules/end_of_game_texts.h"
#include "rules/guess_check.h"
#include "rules/scoring.h"
#include "support/headless_fixture.h"
#include "support/screen_text.h"
#include "ui/frames.h"
#include "ui/pegs.h"

namespace rules {
namespace {

using board::Combination;
using Pixels = platform::ScreenPixels;

constexpr int kHoleY[] = {210, 250, 290, 330};

// The message panel with its frame, and some room for lines that run long.
bool InPanel(int x, int y) {
  return x <= 330 && y >= 362;
}

void ExpectSameOutsidePanel(const Pixels& before, const Pixels& after) {
  int changed = 0;
  std::string first;
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * platform::kScreenWidth + x;
      if (InPanel(x, y) || before[i] == after[i]) continue;
      if (changed++ == 0) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  EXPECT_EQ(changed, 0) << "pixels changed outside the panel, first at " << first;
}

void ExpectSamePanel(const Pixels& got, const Pixels& want) {
  int differing = 0;
  for (int y = 362; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x <= 330; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * platform::kScreenWidth + x;
      differing += got[i] != want[i];
    }
  }
  EXPECT_EQ(differing, 0) << "panel pixels differ from the expected message";
}

// What a reader sees in the panel's eight lines, 37 characters each.
ui::MessageLines ReadPanel() {
  ui::MessageLines lines;
  for (int k = 0; k < 8; ++k) lines[k] = testsupport::ReadLine(17, 378 + 12 * k, 37, 15);
  return lines;
}

ui::MessageLines PaddedTo37(ui::MessageLines lines) {
  for (auto& line : lines) line.resize(37, ' ');
  return lines;
}

// The picture of a blank panel with `message` written into it. Overwrites the panel.
Pixels PanelShowing(const ui::MessageLines& message) {
  ui::ClearMessagePanel();
  ui::ShowMessage(message);
  return platform::Screen();
}

class ScoringScreen : public testsupport::HeadlessFixture {
 protected:
  void SetUp() override {
    HeadlessFixture::SetUp();
    graceMs = 60000;  // the end of a game pauses while it reveals the pegs
    halloffame::ClearHallOfFame();
    board::DrawMainScreen();
    board::CapHiddenColumn();
  }

  // The board as the main loop leaves it at the start of a game.
  void BeginGame(std::int16_t level, const Combination& hidden) {
    board::ResetBoard();
    platform::PasteImage(board::kCoverImage.left, board::kCoverImage.top,
                         board::Images().coverImage);
    state = board::GameState{};
    state.level = level;
    state.hiddenCombination = hidden;
    state.hadPreviousGame = 1;
    board::EraseAttemptNumber();
    board::ShowAttemptNumber(1);
    DrawMarker(state.rowX);
  }

  // Jumps to attempt n as if the earlier rows had been scored.
  void GoToAttempt(std::int16_t n) {
    state.attempt = n;
    state.rowX = static_cast<std::int16_t>(board::RowCentreX(n));
    board::ShowAttemptNumber(n);
    DrawMarker(state.rowX);
  }

  void DrawMarker(int rowX) {
    platform::SetDrawingColour(5);
    platform::DrawRectangle(rowX - 25, 191, rowX + 24, 350);
  }

  // Plugs the pegs, then presses "O.K." as far as scoring goes: the panel is blanked.
  void Score(const Combination& guess) {
    for (std::size_t i = 0; i < 4; ++i) ui::DrawPeg(state.rowX, kHoleY[i], guess[i]);
    state.guess = guess;
    ui::ClearMessagePanel();
    EvaluateGuess(state);
  }

  // The key-pin places of the row at rowX, top left, top right, bottom left, bottom right:
  // 'B' black pin, 'W' white pin, '.' empty hole.
  std::string KeyPinsOfRow(int rowX) const {
    std::string pins;
    const int places[4][2] = {
        {rowX - 10, 163}, {rowX + 10, 163}, {rowX - 10, 180}, {rowX + 10, 180}};
    for (const auto& p : places) {
      const int c = Pixel(p[0], p[1]);
      pins += c == 5 ? 'B' : c == 15 ? 'W' : c == 0 ? '.' : '?';
    }
    return pins;
  }

  board::GameState state;
};

TEST_F(ScoringScreen, RejectedGuessChangesNothingButThePanel) {
  struct Case {
    std::int16_t level;
    Combination guess;
  };
  const Case cases[] = {
      {1, {1, 1, 2, 4}}, {1, {2, 1, 4, 1}}, {1, {14, 2, 5, 14}},
      {1, {4, 4, 4, 4}}, {2, {5, 5, 5, 5}}, {2, {15, 15, 15, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", guess starting " +
                 std::to_string(c.guess[0]));
    BeginGame(c.level, {1, 2, 4, 5});
    GoToAttempt(3);
    for (std::size_t i = 0; i < 4; ++i) ui::DrawPeg(state.rowX, kHoleY[i], c.guess[i]);
    state.guess = c.guess;
    ui::ClearMessagePanel();
    const board::GameState stateBefore = state;
    const Pixels before = platform::Screen();

    EvaluateGuess(state);

    const Pixels after = platform::Screen();
    EXPECT_EQ(state.attempt, 3);
    EXPECT_EQ(state.rowX, stateBefore.rowX);
    EXPECT_EQ(state.guess, c.guess);
    EXPECT_EQ(state.hiddenCombination, stateBefore.hiddenCombination);
    EXPECT_EQ(state.gameOver, 0);
    EXPECT_EQ(state.newGameRequested, 0);
    ExpectSameOutsidePanel(before, after);
    EXPECT_EQ(KeyPinsOfRow(state.rowX), "....");
    EXPECT_EQ(ReadPanel()[0], PaddedTo37(*RejectionLines(c.level, c.guess))[0]);
    ExpectSamePanel(after, PanelShowing(*RejectionLines(c.level, c.guess)));
  }
}

TEST_F(ScoringScreen, KeyPinsTakeEitherOrderWithBlacksFirst) {
  // Places: top left, top right, bottom left, bottom right. The first order visits them
  // in that sequence, the second bottom right, top right, bottom left, top left.
  struct Case {
    std::int16_t level;
    Combination hidden;
    Combination guess;
    std::string firstOrder;
    std::string secondOrder;
  };
  const Case cases[] = {
      {1, {1, 2, 4, 5}, {5, 4, 2, 1}, "WWWW", "WWWW"},
      {2, {1, 1, 2, 2}, {1, 4, 5, 14}, "B...", "...B"},
      {2, {1, 2, 4, 5}, {1, 2, 5, 14}, "BBW.", ".BWB"},
      {1, {1, 2, 4, 5}, {1, 4, 2, 14}, "BWW.", ".WWB"},
      {1, {1, 2, 4, 5}, {1, 2, 4, 14}, "BBB.", ".BBB"},
      {1, {1, 2, 4, 5}, {2, 1, 14, 15}, "WW..", ".W.W"},
      {2, {1, 1, 2, 2}, {4, 5, 14, 15}, "....", "...."},
      {1, {1, 2, 4, 5}, {1, 4, 5, 2}, "BWWW", "WWWB"},
      {2, {1, 1, 2, 2}, {1, 2, 1, 2}, "BBWW", "WBWB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("expected " + c.firstOrder + " or " + c.secondOrder);
    std::set<std::string> seen;
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
      platform::SeedRandom(seed);
      BeginGame(c.level, c.hidden);
      Score(c.guess);
      const std::string pins = KeyPinsOfRow(board::RowCentreX(1));
      EXPECT_TRUE(pins == c.firstOrder || pins == c.secondOrder) << "drawn " << pins;
      seen.insert(pins);
    }
    EXPECT_TRUE(seen.count(c.firstOrder) == 1 && seen.count(c.secondOrder) == 1)
        << "only one order in 24 evaluations";
  }
}

TEST_F(ScoringScreen, ScoredGuessMovesPlayToTheNextRow) {
  BeginGame(1, {1, 2, 4, 5});
  platform::ShowPointer();
  const Pixels start = platform::Screen();
  Score({1, 4, 2, 14});
  const Pixels after = platform::Screen();
  EXPECT_TRUE(platform::PointerShown()) << "hides and shows do not pair up";
  platform::HidePointer();
  EXPECT_FALSE(platform::PointerShown());

  EXPECT_EQ(state.attempt, 2);
  EXPECT_EQ(state.rowX, 537);
  EXPECT_EQ(state.guess, (Combination{0, 0, 0, 0}));
  EXPECT_EQ(state.gameOver, 0);
  // The pegs stay in the scored row.
  const int pegs[] = {1, 4, 2, 14};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(Pixel(590, kHoleY[i]), pegs[i]) << "hole " << i + 1;
  // The old marker is wiped (where the frame does not cover it) and the frame redrawn.
  EXPECT_EQ(start[250 * 640 + 614], 5);
  EXPECT_EQ(Pixel(614, 250), 7);
  EXPECT_EQ(Pixel(590, 191), 7);
  EXPECT_EQ(Pixel(565, 250), 10);
  EXPECT_EQ(Pixel(613, 250), 10);
  EXPECT_EQ(Pixel(567, 250), 11);
  EXPECT_EQ(Pixel(590, 350), 11);
  // The new row carries the marker on all four sides.
  for (const auto& [x, y] : {std::pair{512, 250}, {561, 250}, {537, 191}, {537, 350}}) {
    EXPECT_NE(start[static_cast<std::size_t>(y) * 640 + x], 5) << x << ", " << y;
    EXPECT_EQ(Pixel(x, y), 5) << x << ", " << y;
  }
  // The attempt number shows 2: drawing it again changes nothing.
  board::ShowAttemptNumber(2);
  const Pixels redrawn = platform::Screen();
  int numberPixels = 0;
  for (int y = 410; y < 431; ++y) {
    for (int x = 486; x < 520; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * 640 + x;
      EXPECT_EQ(after[i], redrawn[i]) << x << ", " << y;
      numberPixels += after[i] != start[i];
    }
  }
  EXPECT_GT(numberPixels, 0) << "the attempt number did not change";

  ui::MessageLines explanation = {"Ergebnis des 1. Versuches:",
                                  "2 Stecker haben bereits die richtige",
                                  "Farbe, ihre Positionen stimmen",
                                  "allerdings noch nicht, und",
                                  "1 Stecker steckt bereits mit der",
                                  "richtigen Farbe an der richtigen",
                                  "Stelle!",
                                  std::string(37, ' ')};
  EXPECT_EQ(ReadPanel(), PaddedTo37(explanation));
  ExpectSamePanel(after, PanelShowing(explanation));
}

TEST_F(ScoringScreen, RowsMoveFiftyThreePixelsAtATime) {
  BeginGame(2, {1, 1, 2, 2});
  for (std::int16_t attempt = 1; attempt <= 9; ++attempt) {
    EXPECT_EQ(state.rowX, board::RowCentreX(attempt));
    Score({4, 5, 14, 15});
    EXPECT_EQ(state.attempt, attempt + 1);
  }
  EXPECT_EQ(state.rowX, 113);
  EXPECT_EQ(state.gameOver, 0);
}

TEST_F(ScoringScreen, LevelIIScoresThreeAlike) {
  BeginGame(2, {1, 2, 4, 5});
  Score({14, 14, 14, 1});
  EXPECT_EQ(state.attempt, 2);
  const std::string pins = KeyPinsOfRow(590);
  EXPECT_TRUE(pins == "W..." || pins == "...W") << pins;
}

TEST_F(ScoringScreen, EndsOfAGame) {
  // A row names what differs from a game in earnest that goes on.
  struct Case {
    const char* name;
    std::int16_t attempt;
    std::int16_t trainerMode = 0;
    Combination guess;
    std::int16_t gameOver = 0;
    std::int16_t newGameRequested = 0;
    std::int16_t trainerModeAfter = 0;
    std::string pins;
    void (*message)(ui::MessageLines&, std::int16_t attempt);
  };
  const auto lost = [](ui::MessageLines& lines, std::int16_t) { SetLostGameLines(lines); };
  const auto won = [](ui::MessageLines& lines, std::int16_t n) { SetWonGameLines(lines, n, 0); };
  const auto trainerWon = [](ui::MessageLines& lines, std::int16_t) {
    SetWonTrainerGameLines(lines, 1);
  };
  const Combination hidden{1, 2, 4, 5};
  const Case cases[] = {
      {.name = "lost on the tenth",
       .attempt = 10,
       .guess = {5, 4, 2, 1},
       .gameOver = 1,
       .pins = "WWWW",
       .message = lost},
      {.name = "won on the tenth",
       .attempt = 10,
       .guess = hidden,
       .gameOver = 1,
       .pins = "BBBB",
       .message = won},
      {.name = "won on the third",
       .attempt = 3,
       .guess = hidden,
       .gameOver = 1,
       .pins = "BBBB",
       .message = won},
      {.name = "trainer game won on the tenth",
       .attempt = 10,
       .trainerMode = 1,
       .guess = hidden,
       .newGameRequested = 1,
       .pins = "BBBB",
       .message = trainerWon},
      {.name = "trainer game won on the first",
       .attempt = 1,
       .trainerMode = 1,
       .guess = hidden,
       .newGameRequested = 1,
       .pins = "BBBB",
       .message = trainerWon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BeginGame(1, hidden);
    state.trainerMode = c.trainerMode;
    state.trainerToggle = c.trainerMode;
    GoToAttempt(c.attempt);
    const std::int16_t rowX = state.rowX;
    Score(c.guess);
    EXPECT_EQ(state.gameOver, c.gameOver);
    EXPECT_EQ(state.newGameRequested, c.newGameRequested);
    EXPECT_EQ(state.trainerMode, c.trainerModeAfter);
    EXPECT_EQ(state.attempt, c.attempt);
    EXPECT_EQ(state.rowX, rowX);
    EXPECT_EQ(KeyPinsOfRow(rowX), c.pins);
    ui::MessageLines message;
    c.message(message, c.attempt);
    EXPECT_EQ(ReadPanel(), PaddedTo37(message));
    // The end of the game uncovered the hidden combination.
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_EQ(Pixel(45, kHoleY[i]), hidden[i]) << "hole " << i + 1;
  }
}

}  // namespace
}  // namespace rules
