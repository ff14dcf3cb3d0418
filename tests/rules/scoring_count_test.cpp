#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "rules/guess_check.h"

namespace rules {
namespace {

using board::Combination;

constexpr std::array<std::int16_t, 6> kPegColours{1, 2, 4, 5, 14, 15};

std::string Show(const Combination& c) {
  return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) +
         "," + std::to_string(c[3]) + ")";
}

PinCount Count(std::int16_t level, const Combination& hidden, Combination guess) {
  return CountPins(level, hidden, guess);
}

TEST(CountPins, TableOfScores) {
  struct Case {
    std::int16_t level;
    Combination hidden;
    Combination guess;
    int black;
    int white;
  };
  const Case cases[] = {
      // Level II: repeated colours.
      {2, {1, 1, 2, 2}, {1, 2, 1, 2}, 2, 2},
      {2, {1, 1, 1, 2}, {1, 2, 2, 2}, 2, 0},
      {2, {4, 4, 5, 5}, {5, 5, 4, 4}, 0, 4},
      {2, {1, 2, 4, 5}, {1, 2, 4, 5}, 4, 0},
      {2, {1, 2, 4, 5}, {14, 14, 15, 15}, 0, 0},
      {2, {1, 1, 2, 4}, {2, 1, 1, 1}, 1, 2},
      {2, {1, 2, 2, 2}, {2, 1, 1, 1}, 0, 2},
      {2, {5, 5, 5, 14}, {14, 5, 5, 5}, 2, 2},
      {2, {2, 4, 2, 4}, {4, 2, 4, 2}, 0, 4},
      {2, {15, 1, 1, 1}, {15, 15, 15, 1}, 2, 0},
      // Level I: four different colours on both sides.
      {1, {1, 2, 4, 5}, {1, 2, 4, 5}, 4, 0},
      {1, {1, 2, 4, 5}, {5, 4, 2, 1}, 0, 4},
      {1, {1, 2, 4, 5}, {1, 4, 14, 15}, 1, 1},
      {1, {1, 2, 4, 5}, {14, 15, 1, 2}, 0, 2},
      {1, {14, 15, 1, 2}, {14, 2, 1, 5}, 2, 1},
      // Level I scored against a repeating combination kept over from trainer mode.
      {1, {1, 1, 2, 4}, {1, 2, 4, 5}, 1, 2},
      {1, {1, 1, 1, 2}, {4, 5, 14, 15}, 0, 0},
  };
  for (const Case& c : cases) {
    const PinCount got = Count(c.level, c.hidden, c.guess);
    EXPECT_EQ(got.black, c.black) << "level " << c.level << " hidden " << Show(c.hidden)
                                  << " guess " << Show(c.guess);
    EXPECT_EQ(got.white, c.white) << "level " << c.level << " hidden " << Show(c.hidden)
                                  << " guess " << Show(c.guess);
  }
}

TEST(CountPins, ClearsExactlyTheMatchedPegsAndLeavesHiddenAlone) {
  const Combination hidden{1, 1, 1, 2};
  Combination guess{1, 2, 2, 2};
  CountPins(2, hidden, guess);
  // Holes 1 and 4 black; the 2s in holes 2 and 3 find no unmatched 2.
  EXPECT_EQ(guess, (Combination{0, 2, 2, 0}));
  EXPECT_EQ(hidden, (Combination{1, 1, 1, 2}));

  Combination levelOne{5, 4, 14, 15};
  CountPins(1, Combination{1, 2, 4, 5}, levelOne);
  EXPECT_EQ(levelOne, (Combination{0, 0, 14, 15}));
}

// For each colour, black + white equals the smaller of the two counts of that colour, and
// black is the number of equal holes: an independent way to score.
PinCount IndependentCount(const Combination& hidden, const Combination& guess) {
  PinCount count;
  int total = 0;
  for (std::size_t i = 0; i < 4; ++i) count.black += hidden[i] == guess[i];
  for (const auto colour : kPegColours) {
    total += std::min(std::count(hidden.begin(), hidden.end(), colour),
                      std::count(guess.begin(), guess.end(), colour));
  }
  count.white = static_cast<std::int16_t>(total - count.black);
  return count;
}

Combination RandomCombination(std::mt19937& rng, bool distinct) {
  std::uniform_int_distribution<int> pick(0, 5);
  while (true) {
    Combination c;
    for (auto& hole : c) hole = kPegColours[pick(rng)];
    const bool allSame = c[0] == c[1] && c[1] == c[2] && c[2] == c[3];
    bool repeats = false;
    for (int i = 0; i < 4; ++i)
      for (int j = i + 1; j < 4; ++j) repeats = repeats || c[i] == c[j];
    if (distinct ? !repeats : !allSame) return c;
  }
}

TEST(CountPins, AgreesWithAnIndependentCountOnRandomPairs) {
  std::mt19937 rng(20240501);
  // Level I, Level II, and Level I over a repeating combination kept from a trainer game.
  for (int n = 0; n < 30000; ++n) {
    const int mode = n % 3;
    const std::int16_t level = mode == 1 ? 2 : 1;
    const Combination hidden = RandomCombination(rng, mode == 0);
    const Combination guess = RandomCombination(rng, level == 1);
    const PinCount got = Count(level, hidden, guess);
    const PinCount want = IndependentCount(hidden, guess);
    ASSERT_EQ(got.black, want.black) << "level " << level << " " << Show(hidden) << Show(guess);
    ASSERT_EQ(got.white, want.white) << "level " << level << " " << Show(hidden) << Show(guess);
  }
}

TEST(CountPins, LevelIAlwaysScoresAtLeastTwoPins) {
  // Every pair of four-different-colour combinations, exhaustively (360 x 360).
  std::vector<Combination> all;
  for (auto a : kPegColours)
    for (auto b : kPegColours)
      for (auto c : kPegColours)
        for (auto d : kPegColours) {
          const Combination comb{a, b, c, d};
          if (!RejectionLines(1, comb)) all.push_back(comb);
        }
  ASSERT_EQ(all.size(), 360u);
  for (const auto& hidden : all) {
    for (const auto& guess : all) {
      const PinCount got = Count(1, hidden, guess);
      ASSERT_GE(got.black + got.white, 2) << Show(hidden) << Show(guess);
    }
  }
}

TEST(RejectionLines, LevelIRejectsAnyRepeatedColourInAnyPair) {
  const Combination repeats[] = {
      {1, 1, 2, 4}, {1, 2, 1, 4}, {1, 2, 4, 1}, {2, 1, 1, 4}, {2, 1, 4, 1}, {2, 4, 1, 1},
  };
  for (const auto& guess : repeats) {
    const auto lines = RejectionLines(1, guess);
    ASSERT_TRUE(lines.has_value()) << Show(guess);
    const ui::MessageLines want{"Gleiche Farben kommen in diesem",
                                "Modus in einem Zug nicht mehrfach",
                                "vor !",
                                std::string(37, ' '),
                                std::string(37, ' '),
                                std::string(37, ' '),
                                std::string(37, ' '),
                                std::string(37, ' ')};
    EXPECT_EQ(*lines, want);
  }
  EXPECT_FALSE(RejectionLines(1, Combination{1, 2, 4, 5}).has_value());
}

TEST(RejectionLines, LevelIIRejectsOnlyFourAlike) {
  const auto four = RejectionLines(2, Combination{14, 14, 14, 14});
  ASSERT_TRUE(four.has_value());
  const ui::MessageLines want{"Achtung !",
                              "Diese Kombination ist nicht m\x94glich!",
                              "Es m\x81\xE1"
                              "en in einem Zug mindestens zwei",
                              "verschiedene Farben vorkommen!       ",
                              std::string(37, ' '),
                              std::string(37, ' '),
                              std::string(37, ' '),
                              std::string(37, ' ')};
  EXPECT_EQ(*four, want);
  EXPECT_EQ((*four)[3].size(), 37u);
  EXPECT_FALSE(RejectionLines(2, Combination{14, 14, 14, 1}).has_value());
  EXPECT_FALSE(RejectionLines(2, Combination{1, 14, 14, 14}).has_value());
  EXPECT_FALSE(RejectionLines(2, Combination{1, 1, 2, 2}).has_value());
}

TEST(KeyPinPlaces, BothOrdersVisitTheFourPlaces) {
  const auto first = KeyPinPlaces(590, 0);
  const auto second = KeyPinPlaces(590, 1);
  const std::array<std::pair<int, int>, 4> wantFirst{
      {{580, 163}, {600, 163}, {580, 180}, {600, 180}}};
  const std::array<std::pair<int, int>, 4> wantSecond{
      {{600, 180}, {600, 163}, {580, 180}, {580, 163}}};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(std::make_pair(first[k].x, first[k].y), wantFirst[k]) << "order 0, place " << k;
    EXPECT_EQ(std::make_pair(second[k].x, second[k].y), wantSecond[k]) << "order 1, place " << k;
  }
  EXPECT_EQ(KeyPinPlaces(113, 0)[0].x, 103);
}

TEST(KeyPinsInVisitingOrder, BlacksFirstThenWhites) {
  using enum KeyPin;
  struct Case {
    PinCount count;
    std::array<KeyPin, 4> pins;
  };
  const Case cases[] = {
      {{0, 0}, {none, none, none, none}},     {{0, 4}, {white, white, white, white}},
      {{1, 2}, {black, white, white, none}},  {{2, 1}, {black, black, white, none}},
      {{3, 0}, {black, black, black, none}},  {{4, 0}, {black, black, black, black}},
      {{2, 2}, {black, black, white, white}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyPinsInVisitingOrder(c.count), c.pins)
        << c.count.black << " black, " << c.count.white << " white";
  }
}

}  // namespace
}  // namespace rules
