#include "rules/explanations.h"

#include <string>

#include "platform/graphics/cp437.h"

namespace rules {
namespace {

// Pegs of the right colour in another hole: lines 2 to 4. When black pins follow, the
// sentence runs on into the one about black pins.
void ExplainWhite(ui::MessageLines& lines, PinCount count) {
  const char* tail = count.black >= 1 ? ", und" : ".";
  if (count.white == 1) {
    lines[1] = "1 Stecker hat bereits die richtige";
    lines[2] = "Farbe, seine Position stimmt aller- ";
    lines[3] = std::string("dings noch nicht") + tail;
  } else {
    lines[1] = std::to_string(count.white) + " Stecker haben bereits die richtige";
    lines[2] = "Farbe, ihre Positionen stimmen";
    lines[3] = std::string("allerdings noch nicht") + tail;
  }
}

void ExplainBlackAlone(ui::MessageLines& lines, PinCount count) {
  if (count.black == 1) {
    lines[1] = "1 Stecker hat bereits die richtige";
    lines[2] = "die richtige Farbe und steckt an der";
    lines[3] = "richtigen Position!";
  } else {
    lines[1] = std::to_string(count.black) + " Stecker haben bereits die";
    lines[2] = "richtigen Farben und stecken an den";
    lines[3] = "richtigen Positionen!";
  }
}

void ExplainBlackToo(ui::MessageLines& lines, PinCount count) {
  lines[4] = count.black == 1 ? std::string("1 Stecker steckt bereits mit der")
                              : std::to_string(count.black) + " Stecker stecken bereits mit der";
  lines[5] = "richtigen Farbe an der richtigen";
  lines[6] = "Stelle!";
}

void ExplainNoPin(ui::MessageLines& lines) {
  lines[1] = "Von den gesetzten Steckern stimmt";
  lines[2] = "leider keiner mit denen der ver-";
  lines[3] = platform::ToCp437("deckten Kombination überein !");
}

}  // namespace

void FillExplanation(ui::MessageLines& lines, std::int16_t level, std::int16_t attempt,
                     PinCount count) {
  lines[0] = "Ergebnis des " + std::to_string(attempt) + ". Versuches:";
  if (count.white >= 1) ExplainWhite(lines, count);
  if (count.black >= 1 && count.white == 0) ExplainBlackAlone(lines, count);
  if (count.black >= 1 && count.white >= 1) ExplainBlackToo(lines, count);
  // Level I never scores fewer than two pins with a hidden combination of four colours.
  if (level == 2 && count.black == 0 && count.white == 0) ExplainNoPin(lines);
}

}  // namespace rules
