#include "ui/colour_fields.h"

#include "platform/services.h"
#include "ui/bevel_box.h"
#include "ui/frames.h"
#include "ui/pegs.h"

namespace ui {

namespace {

constexpr int kFieldSize = 38;
constexpr int kFieldTone = 2100;

BoxArea Field(int x, int y) {
  return {x, y, kFieldSize, kFieldSize};
}

}  // namespace

void DrawColourField(int x, int y, int colour) {
  DrawRaisedBox(Field(x, y), colour, std::nullopt);
}

void DrawColourFieldPressed(int x, int y, int colour) {
  DrawPressedBox(Field(x, y), colour, kFieldTone, std::nullopt);
}

void ColourFieldClicked(int x, int y, std::int16_t& selectedColour, int colour,
                        std::int16_t& panelFlag) {
  const BoxArea area = Field(x, y);
  if (!PressStarts(platform::ReadMouse(), area)) return;
  DrawColourFieldPressed(x, y, colour);
  if (panelFlag == 1) ClearMessagePanel();
  // The display follows at once; the choice itself is made when the press ends.
  ShowSelectedColour(colour);
  WaitWhileHeld(area);
  selectedColour = static_cast<std::int16_t>(colour);
  DrawColourField(x, y, colour);
}

void ShowSelectedColour(int colour) {
  DrawPeg(kSelectedColourX, kSelectedColourY, colour);
}

}  // namespace ui
