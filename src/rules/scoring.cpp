#include "rules/scoring.h"

#include "board/main_screen.h"
#include "platform/graphics.h"
#include "platform/services.h"
#include "rules/end_of_game.h"
#include "rules/explanations.h"
#include "rules/guess_check.h"
#include "ui/frames.h"
#include "ui/pegs.h"

namespace rules {
namespace {

constexpr std::size_t kEvaluationLineWidth = 37;
constexpr int kRowStep = 53;
constexpr int kMarkerColour = 5;
constexpr int kFaceColour = 7;

void DrawRowMarker(int rowX, int colour) {
  platform::SetDrawingColour(colour);
  platform::DrawRectangle(rowX - 25, 191, rowX + 24, 350);
}

// Either visiting order with the same chance, so equal scores need not look alike.
void PlugKeyPins(int rowX, PinCount count) {
  const auto places = KeyPinPlaces(rowX, platform::RandomBelow(2));
  const auto pins = KeyPinsInVisitingOrder(count);
  platform::HidePointer();
  for (std::size_t k = 0; k < places.size(); ++k) {
    if (pins[k] == KeyPin::black) ui::DrawBlackKeyPin(places[k].x, places[k].y);
    if (pins[k] == KeyPin::white) ui::DrawWhiteKeyPin(places[k].x, places[k].y);
  }
  platform::ShowPointer();
}

// The pegs stay on the screen as a record of the scored row.
void MoveToNextRow(board::GameState& state) {
  platform::HidePointer();
  state.guess = {0, 0, 0, 0};
  DrawRowMarker(state.rowX, kFaceColour);
  ui::DrawEtchedFrame(state.rowX - 25, 190, state.rowX + 23, 348);
  state.rowX = static_cast<std::int16_t>(state.rowX - kRowStep);
  ++state.attempt;
  board::ShowAttemptNumber(state.attempt);
  DrawRowMarker(state.rowX, kMarkerColour);
  platform::ShowPointer();
}

}  // namespace

void EvaluateGuess(board::GameState& state) {
  ui::MessageLines lines = BlankMessageLines(kEvaluationLineWidth);
  if (const auto rejection = RejectionLines(state.level, state.guess)) {
    ui::ShowMessage(*rejection);
    return;
  }
  const PinCount count = CountPins(state.level, state.hiddenCombination, state.guess);
  PlugKeyPins(state.rowX, count);

  if (state.attempt >= 10 && count.black != 4) {
    EndLostGame(state, lines);
  } else if (state.trainerMode == 1 && count.black == 4) {
    EndWonTrainerGame(state, lines);
  } else if (count.black == 4) {
    EndWonGame(state, lines);
  } else {
    FillExplanation(lines, state.level, state.attempt, count);
    ui::ShowMessage(lines);
    MoveToNextRow(state);
  }
}

}  // namespace rules
