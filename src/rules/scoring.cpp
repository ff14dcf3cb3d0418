#include "rules/scoring.h"

#include "board/main_screen.h"
#include "platform/graphics/graphics.h"
#include "platform/services.h"
#include "rules/end_of_game.h"
#include "rules/explanations.h"
#include "rules/guess_check.h"
#include "ui/frames.h"
#include "ui/pegs.h"

namespace rules {
namespace {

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
  board::EraseRowMarker(state.rowX);
  board::DrawRowFrame(state.rowX);
  state.rowX = static_cast<std::int16_t>(state.rowX - board::kRowStep);
  ++state.attempt;
  board::ShowAttemptNumber(state.attempt);
  board::DrawRowMarker(state.rowX);
  platform::ShowPointer();
}

}  // namespace

void EvaluateGuess(board::GameState& state) {
  ui::MessageLines lines = ui::BlankMessageLines();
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
