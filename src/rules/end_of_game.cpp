#include "rules/end_of_game.h"

#include <string>

#include "halloffame/table.h"
#include "platform/graphics/graphics.h"
#include "platform/services.h"
#include "rules/end_of_game_name.h"
#include "rules/end_of_game_texts.h"
#include "rules/hidden_combination.h"
#include "ui/buttons.h"

namespace rules {
namespace {

constexpr int kNameY = 450;
constexpr char kFullBlock = '\xDB';

// The game whose name is being entered, for an end that cannot unwind to the entry.
const board::GameState* gameInNameEntry = nullptr;

struct NameEntryScope {
  explicit NameEntryScope(const board::GameState& state) { gameInNameEntry = &state; }
  NameEntryScope(const NameEntryScope&) = delete;
  NameEntryScope& operator=(const NameEntryScope&) = delete;
  ~NameEntryScope() { gameInNameEntry = nullptr; }
};

void Click() {
  platform::Beep(800, 5);
}

// A name entry cut short keeps its result under the name typed so far.
void KeepInterruptedResult(const board::GameState& state) {
  InsertHallOfFameEntry(halloffame::hallOfFame, NameOfAnInterruptedEntry(state.playerName),
                        state.attempt, state.level);
}

void Reveal(const board::Combination& hidden) {
  RevealHiddenCombination(hidden[0], hidden[1], hidden[2], hidden[3]);
}

void ShowHallOfFameBlock(ui::MessageLines& lines) {
  platform::SetDrawingColour(0);
  platform::DrawText(15, kNameY, std::string(36, kFullBlock));
  Click();
  lines = ui::BlankMessageLines();
  ui::ClearMessagePanel();
  SetHallOfFameLines(lines);
  ui::ShowMessage(lines);
}

}  // namespace

void EndLostGame(board::GameState& state, ui::MessageLines& lines) {
  SetLostGameLines(lines);
  Reveal(state.hiddenCombination);
  ui::ShowMessage(lines);
  state.gameOver = 1;
}

void LeaveTrainerMode(board::GameState& state) {
  state.trainerMode = 0;
  state.trainerToggle = 0;
  ui::DrawButton(410, 2, "Trainer");
}

void EndWonTrainerGame(board::GameState& state, ui::MessageLines& lines) {
  SetWonTrainerGameLines(lines, state.level);
  Reveal(state.hiddenCombination);
  ui::ShowMessage(lines);
  LeaveTrainerMode(state);
  state.newGameRequested = 1;
}

void EndWonGame(board::GameState& state, ui::MessageLines& lines) {
  const int luck = state.attempt <= 1 ? platform::RandomBelow(3) + 1 : 0;
  SetWonGameLines(lines, state.attempt, luck);
  ui::ShowMessage(lines);
  Reveal(state.hiddenCombination);
  if (halloffame::hallOfFame[9].attempts >= state.attempt) {
    state.playerName.clear();
    try {
      const NameEntryScope entry(state);
      EnterPlayerName(state.playerName);
    } catch (const platform::QuitRequest&) {
      // Closing the window mid-name keeps the result; the regular end then saves it.
      KeepInterruptedResult(state);
      throw;
    }
    InsertHallOfFameEntry(halloffame::hallOfFame, state.playerName, state.attempt, state.level);
    // Saved at once: a crash or a kill later in the run must not lose it.
    halloffame::StoreHallOfFame();
    ShowHallOfFameBlock(lines);
  }
  state.playerName.clear();
  state.guess = {0, 0, 0, 0};
  state.gameOver = 1;
}

void InsertHallOfFameEntry(halloffame::HallOfFame& table, const std::string& name,
                           std::int16_t attempts, std::int16_t level) {
  halloffame::AddResult(table, halloffame::HallOfFameEntry{name, attempts, level});
}

void KeepTheResultBeingEntered() {
  if (gameInNameEntry == nullptr) return;
  const board::GameState& state = *gameInNameEntry;
  gameInNameEntry = nullptr;
  KeepInterruptedResult(state);
}

std::string NameOfAnInterruptedEntry(const std::string& typed) {
  // An empty name would read back as a default slot, losing the result.
  return typed.empty() ? std::string(kNameOfAnUnnamedResult) : typed;
}

}  // namespace rules
