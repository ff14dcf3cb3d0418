#include "rules/explanations.h"

#include <gtest/gtest.h>

#include <string>

namespace rules {
namespace {

const std::string kBlank(37, ' ');

ui::MessageLines Explain(std::int16_t level, std::int16_t attempt, int black, int white) {
  ui::MessageLines lines = ui::BlankMessageLines();
  FillExplanation(lines, level, attempt,
                  PinCount{static_cast<std::int16_t>(black), static_cast<std::int16_t>(white)});
  return lines;
}

TEST(FillExplanation, EveryRuleByteForByte) {
  struct Case {
    std::int16_t level;
    std::int16_t attempt;
    int black;
    int white;
    ui::MessageLines want;
  };
  const Case cases[] = {
      {2,
       3,
       2,
       1,
       {"Ergebnis des 3. Versuches:", "1 Stecker hat bereits die richtige",
        "Farbe, seine Position stimmt aller- ", "dings noch nicht, und",
        "2 Stecker stecken bereits mit der", "richtigen Farbe an der richtigen", "Stelle!",
        kBlank}},
      {1,
       1,
       0,
       4,
       {"Ergebnis des 1. Versuches:", "4 Stecker haben bereits die richtige",
        "Farbe, ihre Positionen stimmen", "allerdings noch nicht.", kBlank, kBlank, kBlank,
        kBlank}},
      {2,
       9,
       1,
       0,
       {"Ergebnis des 9. Versuches:", "1 Stecker hat bereits die richtige",
        "die richtige Farbe und steckt an der", "richtigen Position!", kBlank, kBlank, kBlank,
        kBlank}},
      {2,
       4,
       3,
       0,
       {"Ergebnis des 4. Versuches:", "3 Stecker haben bereits die",
        "richtigen Farben und stecken an den", "richtigen Positionen!", kBlank, kBlank, kBlank,
        kBlank}},
      {2,
       2,
       0,
       1,
       {"Ergebnis des 2. Versuches:", "1 Stecker hat bereits die richtige",
        "Farbe, seine Position stimmt aller- ", "dings noch nicht.", kBlank, kBlank, kBlank,
        kBlank}},
      {1,
       5,
       1,
       3,
       {"Ergebnis des 5. Versuches:", "3 Stecker haben bereits die richtige",
        "Farbe, ihre Positionen stimmen", "allerdings noch nicht, und",
        "1 Stecker steckt bereits mit der", "richtigen Farbe an der richtigen", "Stelle!", kBlank}},
      {1,
       7,
       2,
       2,
       {"Ergebnis des 7. Versuches:", "2 Stecker haben bereits die richtige",
        "Farbe, ihre Positionen stimmen", "allerdings noch nicht, und",
        "2 Stecker stecken bereits mit der", "richtigen Farbe an der richtigen", "Stelle!",
        kBlank}},
      {2,
       6,
       0,
       0,
       {"Ergebnis des 6. Versuches:", "Von den gesetzten Steckern stimmt",
        "leider keiner mit denen der ver-",
        "deckten Kombination \x81"
        "berein !",
        kBlank, kBlank, kBlank, kBlank}},
  };
  for (const Case& c : cases) {
    const ui::MessageLines got = Explain(c.level, c.attempt, c.black, c.white);
    for (std::size_t k = 0; k < 8; ++k) {
      EXPECT_EQ(got[k], c.want[k]) << "level " << c.level << ", " << c.black << " black, "
                                   << c.white << " white, line " << k + 1;
    }
  }
}

TEST(FillExplanation, AttemptNumberIsPlainDecimal) {
  EXPECT_EQ(Explain(2, 10, 0, 2)[0], "Ergebnis des 10. Versuches:");
  EXPECT_EQ(Explain(2, 1, 0, 2)[0], "Ergebnis des 1. Versuches:");
}

TEST(FillExplanation, LevelIWithoutPinsHasOnlyTheHeading) {
  // Only reachable with a repeating combination carried over from a trainer game.
  const ui::MessageLines got = Explain(1, 2, 0, 0);
  EXPECT_EQ(got[0], "Ergebnis des 2. Versuches:");
  for (std::size_t k = 1; k < 8; ++k) EXPECT_EQ(got[k], kBlank) << "line " << k + 1;
}

}  // namespace
}  // namespace rules
