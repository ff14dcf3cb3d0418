#include "shell/program.h"

#include "board/game_state.h"
#include "board/main_screen.h"
#include "halloffame/screen.h"
#include "halloffame/table.h"
#include "platform/graphics/graphics.h"
#include "platform/services.h"
#include "rules/announcements.h"
#include "rules/end_of_game.h"
#include "rules/guess_check.h"
#include "rules/hidden_combination.h"
#include "rules/placing.h"
#include "rules/scoring.h"
#include "screens/screens.h"
#include "shell/startup.h"
#include "ui/buttons.h"
#include "ui/colour_fields.h"
#include "ui/frames.h"
#include "ui/popup_window.h"

namespace shell {
namespace {

// How one pass of the inner loop ends.
enum class PassResult { nextPass, newGame, shutDown };

void StartGame(board::GameState& state) {
  platform::ShowPointer();
  state.newGameRequested = 0;
  if (state.hadPreviousGame == 1) board::ResetBoard();
  state.attempt = 1;
  state.gameOver = 0;
  board::EraseAttemptNumber();
  board::ShowAttemptNumber(1);
  // A combination kept from Level II may repeat a colour, which Level I turns down in every
  // guess; such a game could never be won. Trainer mode ends instead, as after a trainer win,
  // so a fresh combination is picked and the announcement does not promise the old one.
  if (state.trainerMode == 1 &&
      rules::RejectionLines(state.level, state.hiddenCombination).has_value()) {
    rules::LeaveTrainerMode(state);
  }
  if (state.trainerMode == 0) {
    if (state.level == 1) {
      rules::PickCombinationLevelI(state.hadPreviousGame, state.hiddenCombination);
    } else {
      rules::PickCombinationLevelII(state.hadPreviousGame, state.hiddenCombination);
    }
  }
  state.guess = {0, 0, 0, 0};
  state.rowX = board::kFirstRowX;
  board::DrawRowMarker(state.rowX);
  state.selectedColour = 1;
  ui::ShowSelectedColour(1);
  if (state.trainerMode == 1) {
    rules::AnnounceTrainerGame(state.level);
  } else {
    rules::AnnounceGame(state.level, state.hadPreviousGame);
  }
  state.hadPreviousGame = 1;
}

bool LevelButtonPressed(int x, const char* label) {
  std::int16_t clicked = 0;
  ui::LevelButtonClicked(x, 2, clicked, ui::panelHasText, label);
  return clicked == 1;
}

bool AllHolesFilled(const board::Combination& guess) {
  for (std::int16_t colour : guess) {
    if (colour == 0) return false;
  }
  return true;
}

void PollColourFields(board::GameState& state) {
  constexpr int kFieldColours[] = {1, 2, 4, 5, 14, 15};
  for (int i = 0; i < 6; ++i) {
    ui::ColourFieldClicked(322 + 40 * i, 370, state.selectedColour, kFieldColours[i],
                           ui::panelHasText);
  }
}

PassResult RunPass(board::GameState& state) {
  if (ui::ButtonClicked(5, 65, ui::panelHasText, "Fames")) halloffame::ShowHallOfFame();
  if (state.attempt <= 1 && state.level != 1 && LevelButtonPressed(2, "Level I")) {
    state.level = 1;
    ui::DrawButton(78, 2, "Level II");
    return PassResult::newGame;
  }
  if (state.attempt <= 1 && state.level != 2 && LevelButtonPressed(78, "Level II")) {
    state.level = 2;
    ui::DrawButton(2, 2, "Level I");
    return PassResult::newGame;
  }
  if (ui::ButtonClicked(154, 2, ui::panelHasText, "Neu")) return PassResult::newGame;
  std::int16_t trainerPressed = 0;
  ui::TrainerButtonClicked(410, 2, trainerPressed, ui::panelHasText, state.trainerToggle);
  if (trainerPressed == 1) {
    state.trainerMode = state.trainerToggle;
    return PassResult::newGame;
  }
  if (ui::ButtonClicked(562, 2, ui::panelHasText, "ENDE !")) return PassResult::shutDown;
  if (ui::ButtonClicked(486, 2, ui::panelHasText, "Info")) {
    screens::ShowInfo();
    return PassResult::nextPass;
  }
  if (state.gameOver == 1) return PassResult::nextPass;
  if (AllHolesFilled(state.guess)) {
    std::int16_t okPressed = 0;
    ui::OkButtonClicked(562, 370, okPressed, ui::panelHasText);
    if (okPressed == 1) {
      rules::EvaluateGuess(state);
      if (state.newGameRequested == 1) {
        state.newGameRequested = 0;
        return PassResult::newGame;
      }
      // The rows of an ended game stay as they were scored, even under a button still held.
      if (state.gameOver == 1) return PassResult::nextPass;
    }
  }
  PollColourFields(state);
  rules::RemovePeg(state.guess, state.rowX);
  rules::PlacePeg(state.selectedColour, state.guess, state.rowX);
  return PassResult::nextPass;
}

// Plays games until "ENDE !" is pressed.
void RunGames(board::GameState& state) {
  for (;;) {
    StartGame(state);
    PassResult result = PassResult::nextPass;
    while (result == PassResult::nextPass) result = RunPass(state);
    if (result == PassResult::shutDown) return;
  }
}

void SetUpGame(board::GameState& state) {
  screens::ShowIntro();
  RequireMouseDriver();
  screens::ShowInstructions();
  board::DrawMainScreen();
  state.playerName.clear();
  state.level = 1;
  state.attempt = 1;
  state.newGameRequested = 0;
  state.hadPreviousGame = 0;
  state.trainerMode = 0;
  board::CapHiddenColumn();
  ui::ShowSelectedColour(1);
  state.trainerToggle = 0;
}

// The end on the spot, when a device cannot return to the game: what the regular end would
// keep, without the screen.
void KeepResultsAtOnce() {
  rules::KeepTheResultBeingEntered();
  halloffame::StoreHallOfFame();
  ui::DeleteWindowFiles();
}

void ShutDown() {
  platform::SetQuitChecksEnabled(false);
  platform::HidePointer();
  halloffame::SaveHallOfFame();
  platform::ClearScreen();
  platform::CloseGraphics();
}

}  // namespace

int RunProgram(const std::function<bool()>& filesReady) {
  try {
    platform::SetQuitChecksEnabled(true);
    // The mouse service starts in text mode: a reset finds the driver, the pointer goes home.
    platform::ResetMouse();
    platform::SetMousePosition(0, 0);
    platform::ClearTextScreen();
    RequireGraphicsHardware();
    if (filesReady && !filesReady()) return 1;
    StartGraphics();
    platform::SetUrgentEnd(&KeepResultsAtOnce);
    try {
      halloffame::ClearHallOfFame();
      halloffame::LoadHallOfFame();
      ui::RemoveAbandonedWindowFiles();
      platform::SeedRandomFromTimeOfDay();
      board::GameState& state = board::ProgramState();
      state = board::GameState{};
      SetUpGame(state);
      RunGames(state);
    } catch (const platform::QuitRequest&) {
      // The window's close button and the quit signals end the program like "ENDE !",
      // from wherever it is; the only wait while loading is the beep after a failed open.
    }
    ShutDown();
  } catch (const platform::ProgramEnd&) {
    // The display or the mouse is missing: a launcher or script must see the failure.
    return 1;
  } catch (const platform::QuitRequest&) {
    // Asked to quit before the graphics started: there is nothing to save yet.
  }
  return 0;
}

}  // namespace shell
