#include "platform/graphics/cp437.h"
#include "platform/graphics/graphics.h"
#include "platform/services.h"
#include "screens/screens.h"
#include "ui/buttons.h"
#include "ui/frames.h"
#include "ui/pegs.h"

namespace screens {
namespace {

constexpr int kLeftButton = 1;

void WaitForKeyOrLeftButton() {
  for (;;) {
    const bool leftDown = (platform::ReadMouse().buttons & kLeftButton) != 0;
    if (platform::IsKeyWaiting() || leftDown) return;
  }
}

// The key that ended the intro is taken from the buffer: left there, it would end the Hall
// of Fame's out-of-space message at once or become the first letter of a name.
void DiscardWaitingKey() {
  if (!platform::IsKeyWaiting()) return;
  if (platform::WaitForKey() == 0) platform::WaitForKey();
}

}  // namespace

void ShowIntro() {
  platform::SetSolidFill(7);
  platform::FillEnclosedArea(1, 1, 3);
  ui::DrawFrame(1, 1, 636, 477);
  ui::DrawButton(2, 3, "Wendrath");
  ui::DrawButton(561, 3, "Wendrath");
  ui::DrawButton(2, 453, "Wendrath");
  ui::DrawButton(561, 453, "Wendrath");
  platform::SelectFont(platform::kTriplexFont, 5);
  ui::DrawLabel(110, 60, platform::ToCp437("Wendrath präsentiert :"));
  platform::SelectFont(platform::kGothicFont, 9);
  ui::DrawLabel(100, 130, "Kolorix");
  platform::SelectFont(platform::kBitmapFont, 0);
  ui::DrawLabel(580, 175, "1.1");
  ui::DrawPeg(300, 400, 4);
  WaitForKeyOrLeftButton();
  DiscardWaitingKey();
  platform::ClearScreen();
}

}  // namespace screens
