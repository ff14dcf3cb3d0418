#include "rules/end_of_game.h"

#include <string>

#include "halloffame/table.h"
#include "platform/graphics.h"
#include "platform/services.h"
#include "rules/end_of_game_name.h"
#include "rules/end_of_game_texts.h"
#include "rules/hidden_combination.h"
#include "ui/buttons.h"

namespace rules {
namespace {

constexpr int kNameY = 450;
constexpr char kFullBlock = '\xDB';

void Click() {
  platform::Beep(800, 5);
}

void Reveal(const shell::Combination& hidden) {
  RevealHiddenCombination(hidden[0], hidden[1], hidden[2], hidden[3]);
}

void ShowHallOfFameBlock(ui::MessageLines& lines) {
  platform::SetDrawingColour(0);
  platform::DrawText(15, kNameY, std::string(36, kFullBlock));
  Click();
  lines.fill(std::string(37, ' '));
  ui::ClearMessagePanel();
  SetHallOfFameLines(lines);
  ui::ShowMessage(lines);
}

}  // namespace

void EndLostGame(shell::GameState& state, ui::MessageLines& lines) {
  SetLostGameLines(lines);
  Reveal(state.hiddenCombination);
  ui::ShowMessage(lines);
  state.gameOver = 1;
}

void EndWonTrainerGame(shell::GameState& state, ui::MessageLines& lines) {
  SetWonTrainerGameLines(lines, state.level);
  Reveal(state.hiddenCombination);
  ui::ShowMessage(lines);
  state.trainerMode = 0;
  state.newGameRequested = 1;
  state.trainerToggle = 0;
  ui::DrawButton(410, 2, "Trainer");
}

void EndWonGame(shell::GameState& state, ui::MessageLines& lines) {
  const int luck = state.attempt <= 1 ? platform::RandomBelow(3) + 1 : 0;
  SetWonGameLines(lines, state.attempt, luck);
  ui::ShowMessage(lines);
  Reveal(state.hiddenCombination);
  if (halloffame::hallOfFame[9].attempts >= state.attempt) {
    state.playerName.clear();
    EnterPlayerName(state.playerName);
    InsertHallOfFameEntry(state.playerName, state.attempt, state.level);
    ShowHallOfFameBlock(lines);
  }
  state.playerName.clear();
  state.guess = {0, 0, 0, 0};
  state.gameOver = 1;
}

void InsertHallOfFameEntry(const std::string& name, std::int16_t attempts, std::int16_t level) {
  halloffame::HallOfFame& table = halloffame::hallOfFame;
  std::size_t place = 0;
  while (place < table.size() && table[place].attempts < attempts) ++place;
  // The caller's promise about entry 10 makes this impossible; nothing is lost if broken.
  if (place == table.size()) return;
  for (std::size_t i = table.size() - 1; i > place; --i) table[i] = table[i - 1];
  table[place] = halloffame::HallOfFameEntry{name, attempts, level};
}

}  // namespace rules
