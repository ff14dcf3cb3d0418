#include "shell/game_state.h"

namespace shell {

BoardImages& Images() {
  static BoardImages images;
  return images;
}

}  // namespace shell
