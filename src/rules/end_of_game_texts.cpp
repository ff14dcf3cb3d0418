#include "rules/end_of_game_texts.h"

#include "platform/graphics/cp437.h"

namespace rules {
namespace {

using platform::ToCp437;

constexpr const char* kAgainWithNew = "Erneutes Knobeln mit dem NEU-Schalter";

void SetLuckLines(ui::MessageLines& lines, int luck) {
  switch (luck) {
    case 1:
      lines[1] = ToCp437("Das Glück ist ein Rindvieh...");
      break;
    case 2:
      lines[1] = "Auch ein blindes Huhn findet mal";
      lines[2] = "ein Korn...";
      break;
    default:
      lines[1] = ToCp437("Mit Ihrem Glück sollten Sie Lotto");
      lines[2] = "spielen !";
      break;
  }
}

void SetRatingBlock(ui::MessageLines& lines, std::int16_t attempt) {
  if (attempt >= 7) {
    lines[3] = "Benutzen Sie mehr Ihr Kombinations-";
    lines[4] = ToCp437("vermögen, den allein mit Raten ist ");
    lines[5] = "es nicht getan!                   ";
  } else if (attempt >= 5) {
    lines[3] = "Sie haben ein gutes Kombinationsver- ";
    lines[4] = ToCp437("mögen. Durch Übung ließe es sich aber");
    lines[5] = "noch verbessern!";
  } else {
    lines[3] = "Sie haben ein ausgezeichnetes Kombi- ";
    lines[4] = ToCp437("nationsvermögen! ");
    lines[5] = "            ... oder einfach Dusel !";
  }
}

}  // namespace

void SetLostGameLines(ui::MessageLines& lines) {
  lines[0] = ToCp437("Tut mir leid, auch der letzte mögli-");
  lines[1] = "che Versuch war nicht ganz richtig!";
  lines[2] = ToCp437("Die richtige Kombination hätte so ");
  lines[3] = "wie oben ausgesehen.";
  lines[4] = "Halb so wild, denn auch hier gilt:";
  lines[5] = ToCp437("    \"Übung macht den Kolorix!\"");
  lines[6] = "Um wieder anzufangen bitte den NEU-";
  lines[7] = ToCp437("Schalter drücken !                   ");
}

void SetWonTrainerGameLines(ui::MessageLines& lines, std::int16_t level) {
  lines[0] = "         Geschafft !";
  lines[1] = "Das ist die richtige Kombination !";
  lines[2] = "Sie gelangen jetzt aus dem Trainer-";
  lines[3] = "Modus wieder in das richtigen Spiel,";
  lines[4] = level == 1 ? "Level I.   Viel Erfolg!" : ToCp437("Level II.  Viel Glück!");
}

void SetWonGameLines(ui::MessageLines& lines, std::int16_t attempt, int luck) {
  lines[0] = "            Gratulation!";
  if (attempt <= 1) {
    SetLuckLines(lines, luck);
  } else {
    lines[1] = "Das ist es !  Mit " + NumberWord(attempt) + " Versuchen";
    lines[2] = "haben Sie " + RatingWord(attempt) + " abgeschnitten!";
    SetRatingBlock(lines, attempt);
  }
  lines[7] = kAgainWithNew;
}

void SetHallOfFameLines(ui::MessageLines& lines) {
  lines[0] = ToCp437("  █ █   █████   Hall of Fame    ██");
  lines[1] = ToCp437("  █ █ █ █                       ██");
  lines[2] = ToCp437("  ███   ████ ████ ████ ███ ███  ██ ");
  lines[3] = ToCp437("  █ █ █    █ █    █  █ █   ██");
  lines[4] = ToCp437("  █ █ █ ████ ████ ████ █   ███  ██");
  lines[5] = ToCp437(" **********************************");
  lines[6] = ToCp437("  Drücken Sie den NEU-Schalter");
  lines[7] = ToCp437("  für eine neue Runde!");
}

std::string RatingWord(std::int16_t attempt) {
  if (attempt <= 4) return "hervorragend";
  if (attempt <= 6) return "gut";
  return "ordentlich";
}

std::string NumberWord(std::int16_t attempt) {
  static const char* const kWords[] = {"zwei",   "drei", "vier", "fünf", "sechs",
                                       "sieben", "acht", "neun", "zehn"};
  if (attempt < 2 || attempt > 10) return "";
  return ToCp437(kWords[attempt - 2]);
}

bool IsNameCharacter(std::uint8_t code) {
  if ((code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') ||
      (code >= 'A' && code <= 'Z')) {
    return true;
  }
  switch (code) {
    case ' ':
    case 0x99:  // Ö
    case 0x94:  // ö
    case 0x8E:  // Ä
    case 0x84:  // ä
    case 0x9A:  // Ü
    case 0x81:  // ü
    case '!':
    case '?':
    case 0xE1:  // ß
    case '-':
      return true;
    default:
      return false;
  }
}

}  // namespace rules
