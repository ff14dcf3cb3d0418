#include "board/main_screen.h"

#include <cstdint>
#include <string>
#include <vector>

#include "board/game_state.h"
#include "board/geometry.h"
#include "platform/graphics/cp437.h"
#include "platform/graphics/graphics.h"
#include "platform/services.h"
#include "ui/buttons.h"
#include "ui/colour_fields.h"
#include "ui/frames.h"
#include "ui/pegs.h"

namespace board {
namespace {

// Two full blocks: overprinting them in the face colour erases a one- or two-digit number.
const std::string kEraseBlocks = "\xDB\xDB";

constexpr int kMarkerColour = 5;
constexpr int kFaceColour = 7;

void DrawMarkerRectangle(int rowX, int colour) {
  platform::SetDrawingColour(colour);
  platform::DrawRectangle(rowX - 25, 191, rowX + 24, 350);
}

void Capture(const ImageRect& area, std::vector<std::uint8_t>& image) {
  platform::CaptureImage(area.left, area.top, area.right, area.bottom, image);
}

void DrawFrames() {
  ui::DrawFrame(1, 27, 636, 477);
  ui::DrawFrame(10, 365, 313, 470);
  ui::DrawFrame(318, 365, 625, 410);
  ui::DrawFrame(10, 120, 625, 360);
}

void DrawTopButtons() {
  ui::DrawButton(154, 2, "Neu");
  ui::DrawButton(562, 2, "ENDE !");
  ui::DrawButtonPressed(2, 2, "Level I");
  ui::DrawButton(78, 2, "Level II");
  ui::DrawButton(486, 2, "Info");
  ui::DrawButton(410, 2, "Trainer");
  ui::DrawButton(5, 65, "Fames");
}

void DrawColourFields() {
  // The fourth field stands for colour 5; colour 0 looks the same until its first press.
  constexpr int kFieldColours[] = {1, 2, 4, 0, 14, 15};
  for (int i = 0; i < 6; ++i) ui::DrawColourField(322 + 40 * i, 370, kFieldColours[i]);
}

void DrawFirstRow() {
  const int x = RowCentreX(1);
  for (int y : kHoleY) ui::DrawHole(x, y);
  DrawRowFrame(x);
  ui::DrawEtchedFrame(x - 25, 150, x + 23, 190);
  ui::DrawKeyHole(x - 10, 163);
  ui::DrawKeyHole(x + 10, 163);
  ui::DrawKeyHole(x - 10, 180);
  ui::DrawKeyHole(x + 10, 180);
}

void DrawHiddenColumn() {
  for (int y : kHoleY) ui::DrawHole(kHiddenColumnX, y);
  ui::DrawEtchedFrame(20, 190, 68, 348);
}

}  // namespace

void DrawRowMarker(int rowX) {
  DrawMarkerRectangle(rowX, kMarkerColour);
}

void EraseRowMarker(int rowX) {
  DrawMarkerRectangle(rowX, kFaceColour);
}

void DrawRowFrame(int rowX) {
  ui::DrawEtchedFrame(rowX - 25, 190, rowX + 23, 348);
}

void DrawMainScreen() {
  platform::SetSolidFill(7);
  platform::FillEnclosedArea(1, 1, 7);
  platform::SelectFont(platform::kGothicFont, 9);
  ui::DrawLabel(90, 50, "Kolorix");
  platform::SelectFont(platform::kBitmapFont, 1);
  ui::DrawLabel(580, 105, "1.1");
  ui::panelHasText = 1;
  ui::ClearMessagePanel();
  DrawFrames();
  DrawTopButtons();
  DrawColourFields();
  ui::DrawBigButton(562, 370, "O.K.");
  ui::DrawFrame(233, 2, 405, 24);
  ui::DrawLabel(238, 15, platform::ToCp437("Wendrath präsentiert:"));
  ui::DrawLabel(320, 420, "Anzahl der Versuche:");
  ui::DrawLabel(320, ui::kSelectedColourY, "Ausgesuchte Farbe:");
  ui::DrawHole(ui::kSelectedColourX, ui::kSelectedColourY);
  DrawFirstRow();
  platform::HidePointer();
  Capture(kColumnImage, Images().columnImage);
  platform::ShowPointer();
  ResetBoard();
  Capture(kEmptyHoleImage, Images().emptyHoleImage);
  DrawHiddenColumn();
}

void CapHiddenColumn() {
  platform::HidePointer();
  for (int y : kHoleY) ui::DrawCoveredPeg(kHiddenColumnX, y);
  Capture(kCoverImage, Images().coverImage);
  platform::ShowPointer();
}

void ResetBoard() {
  platform::HidePointer();
  platform::SelectFont(platform::kBitmapFont, 1);
  for (int n = 1; n <= 10; ++n) {
    platform::PasteImage(ColumnImageLeft(RowCentreX(n)), kColumnImage.top, Images().columnImage);
    ui::DrawLabel(RowCentreX(n), 140, std::to_string(n));
  }
  platform::ShowPointer();
}

void ShowAttemptNumber(std::int16_t n) {
  platform::SelectFont(platform::kBitmapFont, 1);
  platform::AlignText(platform::kLeftText, platform::kCentreTextVertically);
  if (n >= 2) {
    platform::SetDrawingColour(7);
    platform::DrawText(490, 420, kEraseBlocks);
  }
  platform::SetDrawingColour(5);
  platform::DrawText(490, 420, std::to_string(n));
}

void EraseAttemptNumber() {
  platform::SelectFont(platform::kBitmapFont, 1);
  platform::AlignText(platform::kLeftText, platform::kCentreTextVertically);
  platform::SetDrawingColour(7);
  platform::DrawText(490, 420, kEraseBlocks);
}

}  // namespace board
