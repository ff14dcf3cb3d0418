#include "rules/end_of_game.h"

#include <string>

#include "halloffame/table.h"
#include "platform/graphics.h"
#include "platform/services.h"
#include "rules/end_of_game_texts.h"
#include "rules/hidden_combination.h"
#include "ui/buttons.h"

namespace rules {
namespace {

constexpr int kNameY = 450;
constexpr int kFirstNameX = 92;
constexpr std::size_t kMaxNameLength = 21;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr const char* kFullBlock = "\xDB";

void Click() {
  platform::Beep(800, 5);
}

void Reveal(const shell::Combination& hidden) {
  RevealHiddenCombination(hidden[0], hidden[1], hidden[2], hidden[3]);
}

// Polls the keyboard until Enter arrives with at least one character typed. The text
// settings are those the last message left: 8 x 8 font, left-aligned, centred on y.
void EnterName(std::string& name) {
  platform::SetDrawingColour(14);
  platform::DrawText(20, kNameY, "Name: -->                     <--");
  int cursor = kFirstNameX;
  std::uint8_t key = 0;
  while (key != kCarriageReturn || name.empty()) {
    if (!platform::KeyPressed()) continue;
    key = platform::ReadKey();
    if (IsNameCharacter(key) && name.size() < kMaxNameLength) {
      Click();
      platform::SetDrawingColour(14);
      platform::DrawText(cursor, kNameY, std::string(1, static_cast<char>(key)));
      name.push_back(static_cast<char>(key));
      cursor += 8;
    } else if (key == kBackspace && cursor > kFirstNameX) {
      cursor -= 8;
      platform::SetDrawingColour(0);
      platform::DrawText(cursor, kNameY, kFullBlock);
      Click();
      platform::SetDrawingColour(14);
      name.pop_back();
    }
  }
}

void ShowHallOfFameBlock(ui::MessageLines& lines) {
  platform::SetDrawingColour(0);
  std::string blocks;
  for (int i = 0; i < 36; ++i) blocks += kFullBlock;
  platform::DrawText(15, kNameY, blocks);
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
    EnterName(state.playerName);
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
