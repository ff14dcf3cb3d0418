#include "board/game_state.h"

namespace board {

BoardImages& Images() {
  static BoardImages images;
  return images;
}

GameState& ProgramState() {
  static GameState state;
  return state;
}

}  // namespace board
