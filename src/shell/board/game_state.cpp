#include "shell/game_state.h"

namespace shell {

BoardImages& Images() {
  static BoardImages images;
  return images;
}

GameState& ProgramState() {
  static GameState state;
  return state;
}

}  // namespace shell
