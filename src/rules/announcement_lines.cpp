#include "rules/announcement_lines.h"

#include <string>

#include "platform/graphics/cp437.h"
#include "rules/explanations.h"

namespace rules {
namespace {

constexpr std::size_t kGameBlankWidth = 30;
constexpr std::size_t kTrainerBlankWidth = 34;

void SetGreeting(ui::MessageLines& lines) {
  lines[0] = "      Herzlich willkommen bei";
  lines[1] = "         * Kolorix 1.1 *";
  lines[2] = "       dem Spiel der Meister !";
  lines[3] = "          -* Wendrath *-";
}

void SetLevelBanner(ui::MessageLines& lines, std::int16_t level) {
  if (level == 1) {
    lines[5] = " **********Spiel Level I************";
    lines[6] = " *      im No-Trainer-Modus        *";
    lines[7] = platform::ToCp437(" ********Viel Vergnügen !***********");
  } else {
    lines[5] = " ***********Spiel Level II**********";
    lines[6] = " *       im No-Trainer-Modus       *";
    lines[7] = platform::ToCp437(" *Der Modus speziell für Fanatiker!*");
  }
}

}  // namespace

ui::MessageLines GameAnnouncementLines(std::int16_t level, std::int16_t hadPreviousGame) {
  ui::MessageLines lines = ui::BlankMessageLines(kGameBlankWidth);
  if (hadPreviousGame == 0) SetGreeting(lines);
  SetLevelBanner(lines, level);
  return lines;
}

ui::MessageLines TrainerAnnouncementLines(std::int16_t level) {
  ui::MessageLines lines = ui::BlankMessageLines(kTrainerBlankWidth);
  lines[0] = platform::ToCp437(level == 1 ? " *  Trainer Modus für Level I ! * "
                                          : " *  Trainer Modus für Level II! * ");
  lines[1] = "Die gesetzten Steine werden wieder";
  lines[2] = "herausgenommen, die verdeckte Kombi-";
  lines[3] = "nation bleibt allerdings erhalten.";
  lines[4] = "Es kann von Vorne begonnen werden.";
  return lines;
}

}  // namespace rules
