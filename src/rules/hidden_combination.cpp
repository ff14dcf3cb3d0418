#include "rules/hidden_combination.h"

#include "board/game_state.h"
#include "board/geometry.h"
#include "platform/graphics/graphics.h"
#include "platform/services.h"
#include "ui/pegs.h"

namespace rules {
namespace {

// The pauses of the capping and revealing sequences, the same on every machine.
constexpr int kCapPauseMs = 50;
constexpr int kRevealPauseMs = 200;

enum class Repeats { never, notAllFour };

std::int16_t DrawCandidate() {
  return static_cast<std::int16_t>(platform::RandomBelow(15) + 1);
}

bool Acceptable(const board::Combination& hidden, int hole, std::int16_t candidate,
                Repeats repeats) {
  if (!ui::IsPegColour(candidate)) return false;
  if (repeats == Repeats::never) {
    for (int above = 0; above < hole; ++above) {
      if (hidden[above] == candidate) return false;
    }
    return true;
  }
  return !(hole == 3 && hidden[0] == candidate && hidden[1] == candidate && hidden[2] == candidate);
}

void CapAgain() {
  for (int y : board::kHoleY) {
    EmptyHoleAt(board::kHiddenColumnX, y);
    platform::PauseMs(kCapPauseMs);
  }
  platform::PasteImage(board::kCoverImage.left, board::kCoverImage.top, board::Images().coverImage);
}

void PickCombination(std::int16_t hadPreviousGame, board::Combination& hidden, Repeats repeats) {
  platform::HidePointer();
  platform::SeedRandomFromTimeOfDay();
  board::Combination picked{0, 0, 0, 0};
  for (int hole = 0; hole < 4; ++hole) {
    std::int16_t candidate = DrawCandidate();
    while (!Acceptable(picked, hole, candidate, repeats)) candidate = DrawCandidate();
    picked[hole] = candidate;
  }
  if (hadPreviousGame == 1) CapAgain();
  hidden = picked;
  platform::ShowPointer();
}

}  // namespace

void PickCombinationLevelI(std::int16_t hadPreviousGame, board::Combination& hidden) {
  PickCombination(hadPreviousGame, hidden, Repeats::never);
}

void PickCombinationLevelII(std::int16_t hadPreviousGame, board::Combination& hidden) {
  PickCombination(hadPreviousGame, hidden, Repeats::notAllFour);
}

void EmptyHoleAt(int x, int y) {
  platform::HidePointer();
  const board::Corner corner = board::EmptyHoleImageCorner(x, y);
  platform::PasteImage(corner.x, corner.y, board::Images().emptyHoleImage);
  platform::ShowPointer();
}

void RevealHiddenCombination(int c1, int c2, int c3, int c4) {
  platform::HidePointer();
  for (int y : board::kHoleY) EmptyHoleAt(board::kHiddenColumnX, y);
  const int colours[] = {c1, c2, c3, c4};
  for (int i = 0; i < 4; ++i) {
    if (i > 0) platform::PauseMs(kRevealPauseMs);
    ui::DrawPeg(board::kHiddenColumnX, board::kHoleY[i], colours[i]);
  }
  platform::ShowPointer();
}

}  // namespace rules
