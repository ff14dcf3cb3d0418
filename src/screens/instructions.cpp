#include <string>
#include <vector>

#include "platform/graphics/cp437.h"
#include "platform/graphics/graphics.h"
#include "platform/services.h"
#include "screens/screens.h"
#include "ui/buttons.h"
#include "ui/colour_fields.h"
#include "ui/frames.h"
#include "ui/pegs.h"

namespace screens {
namespace {

struct Line {
  int y;
  const char* text;  // UTF-8
};

// The page's text, in drawing order, up to the example pegs.
const Line kRules[] = {
    {40, "Herzlich Willkommen bei KOLORIX 1.1 (High-Score)!"},
    {52, "KOLORIX ist ein Denk- und Taktikspiel, bei dem man ein gutes Kombinations-"},
    {64, "vermögen benötigt, um die Farbkombination der verdeckten Stecker mit möglichst"},
    {76, "wenigen Versuchen herauszubekommen."},
    {88, "Die Farbe des Steckers, welchen man setzen möchte, läßt sich mit Hilfe"},
    {100, "der sogenannten Farbfelder durch anklicken mit der Maus (linke Taste)"},
};
const Line kChanging[] = {
    {112, "verändern. Einen bereits gesetzten Stecker kann man durch anklicken"},
    {124, "mit der Maus (rechte Taste) wieder herausnehmen, oder man klickt mit einer an-"},
    {136, "deren Farbe an dieser Stelle, dann werden die Stecker ausgewechselt."},
    {148, "Nach dem Anklicken auf dem O.K.-Feld wertet der Kolorix die gesteckte"},
    {160, "Kombination aus."},
    {172, "Dabei bedeutet ein weißer Stift (  ) daß einer der verwendeten Stecker"},
};
const Line kWhitePin[] = {
    {184, "in der gleichen Farbe auch in der verdeckten Serie vorkommt, dort allerdings"},
    {196, "an einer anderen Position steckt."},
    {208, "Ein schwarzer Stift (  ) bedeutet daß sowohl die Farbe als auch die"},
};
const Line kLevels[] = {
    {220, "Position mit einem der verdeckten Stecker übereinstimmt."},
    {232, "Die maximale Anzahl der Versuche ist 10. Danach kann das Spiel mit einer"},
    {244, "neuen Farbkombination erneut begonnen werden."},
    {256, "Der Schwierigkeitsgrad wird durch die Schalter LEVEL I und LEVEL II"},
    {268, "eingestellt. Level I ist die Standard KOLORIX Version, d.h. keine Farbe"},
    {280, "kommt in der verdeckten Kombination doppelt vor."},
    {292, "Level II ist die Extended KOLORIX Version, jetzt können sich Farben auch"},
    {304, "mehrfach wiederholen. Es können trotzdem auch LEVEL I Kombinationen auftreten!"},
    {316, "Dieser Modus ist allerdings nur für absolute Profis gedacht !"},
    {333, "LEVEL I:                  LEVEL II:"},
};
constexpr Line kFarewell = {350,
                            "Viel Spaß und lange Knobelstunden !   - Wendrath im September 93"};

template <std::size_t N>
void WriteLines(const Line (&lines)[N]) {
  for (const Line& line : lines) platform::DrawText(10, line.y, platform::ToCp437(line.text));
}

void DrawExamplePegs() {
  struct Example {
    int x, colour;
  };
  // A Level I row with four colours, then a Level II row that repeats two.
  constexpr Example kExamples[] = {{90, 14}, {120, 2}, {150, 4}, {180, 1},
                                   {310, 4}, {340, 1}, {370, 1}, {400, 4}};
  for (const Example& peg : kExamples) ui::DrawPeg(peg.x, 332, peg.colour);
}

void WaitForWeiter() {
  std::int16_t ownPanelFlag = 0;  // this screen has no message panel to blank
  platform::ShowPointer();
  while (!ui::ButtonClicked(2, 2, ownPanelFlag, "Weiter")) {
  }
}

}  // namespace

void ShowInstructions() {
  platform::SetSolidFill(7);
  platform::FillEnclosedArea(1, 1, 3);
  ui::DrawFrame(1, 27, 636, 477);
  ui::DrawButton(2, 2, "Weiter");
  platform::SelectFont(platform::kGothicFont, 4);
  ui::DrawLabel(90, 8, "Kolorix v1.1 - Anleitung");
  platform::SelectFont(platform::kBitmapFont, 1);
  platform::SetDrawingColour(0);
  WriteLines(kRules);
  ui::DrawColourField(580, 78, 1);
  WriteLines(kChanging);
  ui::DrawWhiteKeyPin(280, 171);
  WriteLines(kWhitePin);
  ui::DrawBlackKeyPin(185, 207);
  WriteLines(kLevels);
  DrawExamplePegs();
  platform::SetDrawingColour(0);
  platform::DrawText(10, kFarewell.y, platform::ToCp437(kFarewell.text));
  ui::DrawBigButton(555, 130, "O.K.");
  ui::DrawButton(555, 238, "Level I");
  WaitForWeiter();
  platform::HidePointer();
  platform::ClearScreen();
}

}  // namespace screens
