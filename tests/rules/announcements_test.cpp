#include <gtest/gtest.h>

#include <string>

#include "rules/announcement_lines.h"

namespace rules {
namespace {

const std::string kBlank30(30, ' ');
const std::string kBlank34(34, ' ');

TEST(GameAnnouncementLines, EachStartOfAGame) {
  struct Case {
    const char* name;
    std::int16_t level;
    std::int16_t hadPreviousGame;
    ui::MessageLines want;
  };
  const Case cases[] = {
      {"first game",
       1,
       0,
       {"      Herzlich willkommen bei", "         * Kolorix 1.1 *",
        "       dem Spiel der Meister !", "          -* Wendrath *-", kBlank30,
        " **********Spiel Level I************", " *      im No-Trainer-Modus        *",
        " ********Viel Vergn\x81gen !***********"}},
      {"later Level I game",
       1,
       1,
       {kBlank30, kBlank30, kBlank30, kBlank30, kBlank30, " **********Spiel Level I************",
        " *      im No-Trainer-Modus        *", " ********Viel Vergn\x81gen !***********"}},
      {"later Level II game",
       2,
       1,
       {kBlank30, kBlank30, kBlank30, kBlank30, kBlank30, " ***********Spiel Level II**********",
        " *       im No-Trainer-Modus       *", " *Der Modus speziell f\x81r Fanatiker!*"}},
  };
  for (const Case& c : cases) {
    const ui::MessageLines got = GameAnnouncementLines(c.level, c.hadPreviousGame);
    for (std::size_t k = 0; k < 8; ++k)
      EXPECT_EQ(got[k], c.want[k]) << c.name << ", line " << k + 1;
    for (std::size_t k = 5; k < 8; ++k)
      EXPECT_EQ(got[k].size(), 36u) << c.name << ", line " << k + 1;
  }
}

TEST(TrainerAnnouncementLines, BothLevels) {
  const char* titles[] = {" *  Trainer Modus f\x81r Level I ! * ",
                          " *  Trainer Modus f\x81r Level II! * "};
  for (std::int16_t level = 1; level <= 2; ++level) {
    const ui::MessageLines want{titles[level - 1],
                                "Die gesetzten Steine werden wieder",
                                "herausgenommen, die verdeckte Kombi-",
                                "nation bleibt allerdings erhalten.",
                                "Es kann von Vorne begonnen werden.",
                                kBlank34,
                                kBlank34,
                                kBlank34};
    const ui::MessageLines got = TrainerAnnouncementLines(level);
    for (std::size_t k = 0; k < 8; ++k)
      EXPECT_EQ(got[k], want[k]) << "level " << level << ", line " << k + 1;
    EXPECT_EQ(got[0].size(), 34u);
  }
}

}  // namespace
}  // namespace rules
