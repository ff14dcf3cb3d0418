#include "ui/buttons.h"

#include "platform/services.h"
#include "ui/bevel_box.h"
#include "ui/frames.h"

namespace ui {

namespace {

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kBigButtonWidth = 61;
constexpr int kBigButtonHeight = 38;
constexpr int kFaceColour = 7;
constexpr int kButtonTone = 2000;
constexpr int kBigButtonTone = 3000;

// The Hall of Fame window draws its "O.K." relative to its corner at (150, 30), while the
// mouse reports screen pixels.
constexpr std::string_view kWindowOkLabel = "O.K.";
constexpr int kWindowOriginX = 150;
constexpr int kWindowOriginY = 30;

BoxArea Button(int x, int y) {
  return {x, y, kButtonWidth, kButtonHeight};
}
BoxArea BigButton(int x, int y) {
  return {x, y, kBigButtonWidth, kBigButtonHeight};
}

void BlankPanelIfFlagged(const std::int16_t& panelFlag) {
  if (panelFlag == 1) ClearMessagePanel();
}

}  // namespace

void DrawButton(int x, int y, std::string_view label) {
  DrawRaisedBox(Button(x, y), kFaceColour, label);
}

void DrawButtonPressed(int x, int y, std::string_view label) {
  DrawPressedBox(Button(x, y), kFaceColour, kButtonTone, label);
}

void DrawBigButton(int x, int y, std::string_view label) {
  DrawRaisedBox(BigButton(x, y), kFaceColour, label);
}

void DrawBigButtonPressed(int x, int y, std::string_view label) {
  DrawPressedBox(BigButton(x, y), kFaceColour, kBigButtonTone, label);
}

bool ButtonClicked(int x, int y, std::int16_t& panelFlag, std::string_view label) {
  BoxArea mouseArea = Button(x, y);
  if (label == kWindowOkLabel) {
    mouseArea.x += kWindowOriginX;
    mouseArea.y += kWindowOriginY;
  }
  if (!PressStarts(platform::ReadMouse(), mouseArea)) return false;
  DrawButtonPressed(x, y, label);
  BlankPanelIfFlagged(panelFlag);
  WaitWhileHeld(mouseArea);
  DrawButton(x, y, label);
  return true;
}

void OkButtonClicked(int x, int y, std::int16_t& clicked, std::int16_t& panelFlag) {
  clicked = 0;
  const BoxArea area = BigButton(x, y);
  if (!PressStarts(platform::ReadMouse(), area)) return;
  DrawBigButtonPressed(x, y, "O.K.");
  BlankPanelIfFlagged(panelFlag);
  WaitWhileHeld(area);
  DrawBigButton(x, y, "O.K.");
  clicked = 1;
}

// Latched: the button keeps the look of the state it was switched to.
void TrainerButtonClicked(int x, int y, std::int16_t& clicked, std::int16_t& panelFlag,
                          std::int16_t& trainerToggle) {
  clicked = 0;
  const BoxArea area = Button(x, y);
  if (!PressStarts(platform::ReadMouse(), area)) return;
  if (trainerToggle == 1) {
    trainerToggle = 0;
    SoundClick(kButtonTone);
    DrawButton(x, y, "Trainer");
  } else {
    trainerToggle = 1;
    DrawButtonPressed(x, y, "Trainer");
  }
  clicked = 1;
  BlankPanelIfFlagged(panelFlag);
  WaitWhileHeld(area);
}

// Radio: the pressed look marks the selected level; the caller raises the other button.
void LevelButtonClicked(int x, int y, std::int16_t& clicked, std::int16_t& panelFlag,
                        std::string_view label) {
  clicked = 0;
  if (!PressStarts(platform::ReadMouse(), Button(x, y))) return;
  DrawButtonPressed(x, y, label);
  BlankPanelIfFlagged(panelFlag);
  clicked = 1;
}

}  // namespace ui
