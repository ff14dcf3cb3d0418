// Draws every widget of the toolkit, raised and pressed, on one screen and writes it as a
// PNG, so their look can be checked at a glance: kolorix-widgets OUT.png
#include <array>
#include <cstdio>
#include <memory>
#include <string_view>

#include "platform/files/file_names.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/png_writer.h"
#include "platform/headless/headless_device.h"
#include "platform/services.h"
#include "shell/startup.h"
#include "ui/buttons.h"
#include "ui/colour_fields.h"
#include "ui/frames.h"
#include "ui/pegs.h"

namespace {

constexpr std::array<std::string_view, 9> kButtonLabels = {
    "Neu", "ENDE !", "Level I", "Level II", "Info", "Trainer", "Fames", "Weiter", "O.K."};
constexpr std::array<int, 7> kFieldColours = {1, 2, 4, 0, 5, 14, 15};
constexpr std::array<int, 6> kPegColours = {1, 2, 4, 5, 14, 15};

// The main screen's light grey ground: a fill over the freshly cleared screen.
void PaintBackground() {
  platform::SetSolidFill(7);
  platform::FillEnclosedArea(0, 0, 15);
}

void DrawCaption(int x, int y, std::string_view text) {
  platform::SelectFont(platform::kBitmapFont, 1);
  platform::AlignText(platform::kLeftText, platform::kCentreTextVertically);
  platform::SetDrawingColour(0);
  platform::DrawText(x, y, text);
}

// Two rows of buttons: raised above, pressed below (a press is drawn over a raised one).
void DrawButtons() {
  DrawCaption(10, 8, "Buttons, raised and pressed");
  for (std::size_t i = 0; i < kButtonLabels.size(); ++i) {
    const int x = 10 + static_cast<int>(i % 7) * 88;
    const int y = 22 + static_cast<int>(i / 7) * 34;
    ui::DrawButton(x, y, kButtonLabels[i]);
    ui::DrawButton(x, y + 80, kButtonLabels[i]);
    ui::DrawButtonPressed(x, y + 80, kButtonLabels[i]);
  }
  ui::DrawBigButton(200, 56, "O.K.");
  ui::DrawBigButton(200, 136, "O.K.");
  ui::DrawBigButtonPressed(200, 136, "O.K.");
}

void DrawColourFields() {
  DrawCaption(10, 192, "Colour fields, raised and pressed");
  for (std::size_t i = 0; i < kFieldColours.size(); ++i) {
    const int x = 10 + static_cast<int>(i) * 44;
    ui::DrawColourField(x, 206, kFieldColours[i]);
    ui::DrawColourField(x + 320, 206, kFieldColours[i]);
    ui::DrawColourFieldPressed(x + 320, 206, kFieldColours[i]);
  }
}

// Holes, pegs in holes, a cap over a peg, and both key pins over key holes.
void DrawBoardPieces() {
  DrawCaption(10, 260, "Hole, key hole, pegs, cap, key pins");
  platform::HidePointer();
  ui::DrawHole(24, 290);
  ui::DrawKeyHole(60, 290);
  for (std::size_t i = 0; i < kPegColours.size(); ++i) {
    const int x = 100 + static_cast<int>(i) * 36;
    ui::DrawHole(x, 290);
    ui::DrawPeg(x, 290, kPegColours[i]);
  }
  ui::DrawHole(330, 290);
  ui::DrawPeg(330, 290, 4);
  ui::DrawCoveredPeg(330, 290);
  ui::DrawKeyHole(370, 290);
  ui::DrawBlackKeyPin(370, 290);
  ui::DrawKeyHole(390, 290);
  ui::DrawWhiteKeyPin(390, 290);
  platform::ShowPointer();
}

// The message panel as the main screen has it, an etched frame with labels beside it.
void DrawFramesAndPanel() {
  platform::HidePointer();
  ui::DrawFrame(10, 365, 313, 470);
  ui::ClearMessagePanel();
  // The last line is the longest that fits: it ends one pixel right of the blanked area.
  const ui::MessageLines lines = {"Neues Spiel !",
                                  "",
                                  "Level I: vier verschiedene Farben.",
                                  "",
                                  "Viel Gl\x81"
                                  "ck !",
                                  "",
                                  "",
                                  "1234567890123456789012345678901234567"};
  ui::ShowMessage(lines);

  ui::DrawEtchedFrame(340, 330, 620, 470);
  platform::SelectFont(platform::kGothicFont, 9);
  ui::DrawLabel(360, 370, "Kolorix");
  platform::SelectFont(platform::kBitmapFont, 1);
  ui::DrawLabel(360, 445, "Ausgesuchte Farbe:");
  ui::DrawHole(540, 445);
  ui::DrawPeg(540, 445, 14);
  platform::ShowPointer();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kolorix-widgets OUT.png\n");
    return 2;
  }
  platform::InstallDevice(std::make_unique<platform::HeadlessDevice>());
  shell::StartGraphics();
  platform::ResetMouse();
  PaintBackground();
  DrawButtons();
  DrawColourFields();
  DrawBoardPieces();
  DrawFramesAndPanel();
  if (!platform::WritePng(platform::PathOf(argv[1]), platform::Screen(),
                          platform::ColourTableRgb())) {
    std::fprintf(stderr, "kolorix-widgets: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
