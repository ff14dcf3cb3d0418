// The program-wide records of the game.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/geometry.h"

namespace board {

// Four colour numbers, top hole to bottom hole; 0 is an empty hole.
using Combination = std::array<std::int16_t, 4>;

struct GameState {
  std::int16_t level = 1;
  std::int16_t trainerMode = 0;
  std::int16_t trainerToggle = 0;
  std::int16_t attempt = 1;
  std::int16_t gameOver = 0;
  std::int16_t newGameRequested = 0;
  std::int16_t hadPreviousGame = 0;
  std::int16_t rowX = kFirstRowX;
  Combination guess{0, 0, 0, 0};
  Combination hiddenCombination{0, 0, 0, 0};
  std::int16_t selectedColour = 1;
  std::string playerName;  // code page 437
};

// The screen images captured from the main screen once and kept for the whole run.
struct BoardImages {
  std::vector<std::uint8_t> columnImage;
  std::vector<std::uint8_t> emptyHoleImage;
  std::vector<std::uint8_t> coverImage;
};
BoardImages& Images();

// The game state of the running program (reset at every start of the program).
GameState& ProgramState();

}  // namespace board
