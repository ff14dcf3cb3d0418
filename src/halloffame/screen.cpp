#include "halloffame/screen.h"

#include <cstdint>
#include <memory>
#include <string>

#include "halloffame/table.h"
#include "platform/graphics/cp437.h"
#include "platform/graphics/graphics.h"
#include "platform/services.h"
#include "ui/buttons.h"
#include "ui/frames.h"
#include "ui/pegs.h"
#include "ui/popup_window.h"

namespace halloffame {
namespace {

// The window's rectangle on the screen; everything inside is drawn relative to its corner.
constexpr std::int16_t kWindowLeft = 150;
constexpr std::int16_t kWindowTop = 30;
constexpr std::int16_t kWindowRight = 490;
constexpr std::int16_t kWindowBottom = 430;

// The "O.K." button, in window coordinates; ButtonClicked shifts its hit test by the
// window's corner for this label.
constexpr int kOkX = 135;
constexpr int kOkY = 365;

// The message panel's blanked area and its first text line inside it.
constexpr int kPanelLeft = 14;
constexpr int kPanelTop = 370;
constexpr int kPanelRight = 311;
constexpr int kPanelBottom = 466;
constexpr int kPanelTextX = 3;
constexpr int kPanelFirstLineY = 8;
constexpr int kPanelLinePitch = 12;

constexpr int kRowPitch = 26;

// Paints its grey interior only over a picture it can put back. Without room for the board
// beneath, the board stays as it was and the panel's message says why; painted over, its
// broken outlines would let the next pressed colour field flood the whole board.
class HallOfFameWindow : public ui::PopupWindow {
 public:
  using PopupWindow::PopupWindow;
  void paint() override {
    if (saveOk) PopupWindow::paint();
  }
};

int RowCentre(int row) {
  return kRowPitch * row + 62;
}

void SetWholeScreenUnclipped() {
  platform::SetDrawingArea(0, 0, platform::MaxX(), platform::MaxY(), false);
}

void DrawRowFurniture(int row) {
  const int top = kRowPitch * row + 50;
  const int bottom = kRowPitch * row + 70;
  ui::DrawBlackKeyPin(10, kRowPitch * row + 60);
  ui::DrawLabel(18, RowCentre(row), std::to_string(row));
  ui::DrawFrame(35, top, 225, bottom);
  ui::DrawFrame(230, top, 280, bottom);
  ui::DrawFrame(285, top, 335, bottom);
}

void DrawFixedContents() {
  platform::SelectFont(platform::kGothicFont, 5);
  ui::DrawLabel(50, 20, "Hall of Fame");
  ui::DrawPeg(13, 13, 1);
  ui::DrawPeg(325, 13, 2);
  ui::DrawPeg(13, 387, 14);
  ui::DrawPeg(325, 387, 4);
  platform::SelectFont(platform::kBitmapFont, 0);
  ui::DrawLabel(110, 70, "Name          Versuche Level");
  for (int row = 1; row <= 10; ++row) DrawRowFurniture(row);
  ui::DrawWhiteKeyPin(23, 349);
  ui::DrawLabel(35, 350, "Kolorix - das Spiel der Meister!");
  ui::DrawWhiteKeyPin(324, 349);
  ui::DrawButton(kOkX, kOkY, "O.K.");
}

const char* LevelText(std::int16_t level) {
  if (level == 1) return "I";
  if (level == 2) return "II";
  return "";
}

void DrawEntries() {
  platform::AlignText(platform::kLeftText, platform::kCentreTextVertically);
  for (int row = 1; row <= 10; ++row) {
    const HallOfFameEntry& entry = hallOfFame[static_cast<std::size_t>(row - 1)];
    ui::DrawLabel(40, RowCentre(row), entry.name);
    // The file holds attempts as one unsigned byte, so no sign is ever shown.
    ui::DrawLabel(247, RowCentre(row),
                  std::to_string(static_cast<unsigned>(static_cast<std::uint8_t>(entry.attempts))));
    ui::DrawLabel(305, RowCentre(row), LevelText(entry.level));
  }
}

void WaitForOk() {
  platform::ShowPointer();
  // A flag of this screen's own that stays 0, so the press leaves the message panel alone.
  std::int16_t noPanelText = 0;
  while (!ui::ButtonClicked(kOkX, kOkY, noPanelText, "O.K.")) {
  }
  platform::SetDrawingColour(0);
}

// Written in the font and size that the last button drawing left set.
void ShowNoRoomMessage() {
  static const std::string kLines[] = {platform::ToCp437("Nicht genügend Platz auf Disk/"),
                                       "Festplatte!", "Hall of Fame kann nicht",
                                       "angezeigt werden!", "                   <Taste>"};
  platform::HidePointer();
  platform::SetDrawingArea(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom, false);
  platform::ClearDrawingArea();
  platform::SetDrawingColour(15);
  platform::AlignText(platform::kLeftText, platform::kCentreTextVertically);
  int y = kPanelFirstLineY;
  for (const std::string& line : kLines) {
    platform::DrawText(kPanelTextX, y, line);
    y += kPanelLinePitch;
  }
  platform::MouseState mouse = platform::ReadMouse();
  while (!platform::IsKeyWaiting() && (mouse.buttons & 1) == 0) mouse = platform::ReadMouse();
  // A key without a character comes as 0 and a second byte; both go, or the second would
  // be read later as a typed character.
  if (platform::IsKeyWaiting() && platform::WaitForKey() == 0) platform::WaitForKey();
  SetWholeScreenUnclipped();
  platform::ShowPointer();
}

}  // namespace

void ShowHallOfFame() {
  // Another running game may have saved a result since this one last read the file.
  RefreshHallOfFame();
  platform::HidePointer();
  // Owned here, so leaving by any way (a quit request included) puts the board back and
  // deletes the window's temporary files.
  auto window =
      std::make_unique<HallOfFameWindow>(kWindowLeft, kWindowTop, kWindowRight, kWindowBottom);
  window->open();
  if (!window->lastSaveOk()) {
    ShowNoRoomMessage();
    // Balances the hide of the opening, which the message's own show does not.
    platform::ShowPointer();
    return;
  }
  window->drawWindowBorder();
  window->show();
  DrawFixedContents();
  DrawEntries();
  WaitForOk();

  platform::HidePointer();
  window->hide();
  SetWholeScreenUnclipped();
  window.reset();
  platform::ShowPointer();
}

}  // namespace halloffame
