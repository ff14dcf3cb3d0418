#include "rules/placing.h"

#include "board/geometry.h"
#include "platform/services.h"
#include "rules/hidden_combination.h"
#include "ui/pegs.h"

namespace rules {
namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

// The 19 x 19 zone of a hole: every bound is exclusive.
bool InHoleZone(const platform::MouseState& mouse, std::int16_t rowX, int holeY) {
  return mouse.x > rowX - 10 && mouse.x < rowX + 10 && mouse.y > holeY - 10 && mouse.y < holeY + 10;
}

}  // namespace

void PlacePeg(std::int16_t selectedColour, board::Combination& guess, std::int16_t rowX) {
  // Noted here only, once a pass: RemovePeg tests the same zones.
  for (const int holeY : board::kHoleY)
    platform::NoteTarget(rowX - 9, holeY - 9, rowX + 9, holeY + 9);
  if ((platform::ReadMouse().buttons & kLeftButton) == 0) return;
  const platform::MouseState mouse = platform::ReadMouse();
  platform::HidePointer();
  for (int hole = 0; hole < 4; ++hole) {
    if (InHoleZone(mouse, rowX, board::kHoleY[hole])) {
      guess[hole] = selectedColour;
      ui::DrawPeg(rowX, board::kHoleY[hole], selectedColour);
    }
  }
  platform::ShowPointer();
}

void RemovePeg(board::Combination& guess, std::int16_t rowX) {
  const int buttons = platform::ReadMouse().buttons;
  if ((buttons & kRightButton) == 0 || (buttons & kLeftButton) != 0) return;
  platform::HidePointer();
  const platform::MouseState mouse = platform::ReadMouse();
  for (int hole = 0; hole < 4; ++hole) {
    if (InHoleZone(mouse, rowX, board::kHoleY[hole]) && guess[hole] != 0) {
      guess[hole] = 0;
      EmptyHoleAt(rowX, board::kHoleY[hole]);
    }
  }
  platform::ShowPointer();
}

}  // namespace rules
