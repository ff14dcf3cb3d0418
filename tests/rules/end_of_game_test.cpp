// The end-of-game texts, the name characters and the Hall of Fame insertion, no screen.
#include "rules/end_of_game.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "halloffame/table.h"
#include "platform/graphics/cp437.h"
#include "rules/end_of_game_texts.h"

namespace {

using platform::ToCp437;

ui::MessageLines Blank() {
  ui::MessageLines lines;
  lines.fill(std::string(37, ' '));
  return lines;
}

// Expected lines in UTF-8; an empty string stands for a line left at 37 spaces.
void ExpectLines(const ui::MessageLines& actual, const std::vector<std::string>& utf8) {
  ASSERT_EQ(utf8.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    const std::string expected = utf8[i].empty() ? std::string(37, ' ') : ToCp437(utf8[i]);
    EXPECT_EQ(actual[i], expected) << "line " << i + 1;
  }
}

TEST(EndOfGameTexts, LostGameLinesKeepTheirSpacesAndQuotes) {
  ui::MessageLines lines = Blank();
  rules::SetLostGameLines(lines);
  ExpectLines(lines,
              {"Tut mir leid, auch der letzte mögli-", "che Versuch war nicht ganz richtig!",
               "Die richtige Kombination hätte so ", "wie oben ausgesehen.",
               "Halb so wild, denn auch hier gilt:", "    \"Übung macht den Kolorix!\"",
               "Um wieder anzufangen bitte den NEU-", "Schalter drücken !" + std::string(19, ' ')});
}

TEST(EndOfGameTexts, TrainerWinNamesTheLevelAndLeavesTheLastThreeLinesBlank) {
  for (const std::int16_t level : {1, 2}) {
    SCOPED_TRACE(level);
    ui::MessageLines lines = Blank();
    rules::SetWonTrainerGameLines(lines, level);
    ExpectLines(lines,
                {"         Geschafft !", "Das ist die richtige Kombination !",
                 "Sie gelangen jetzt aus dem Trainer-", "Modus wieder in das richtigen Spiel,",
                 level == 1 ? "Level I.   Viel Erfolg!" : "Level II.  Viel Glück!", "", "", ""});
  }
}

const char* const kAgain = "Erneutes Knobeln mit dem NEU-Schalter";

TEST(EndOfGameTexts, FirstAttemptWinShowsOneLuckTextAndNoRating) {
  const std::vector<std::vector<std::string>> expected = {
      {"            Gratulation!", "Das Glück ist ein Rindvieh...", "", "", "", "", "", kAgain},
      {"            Gratulation!", "Auch ein blindes Huhn findet mal", "ein Korn...", "", "", "",
       "", kAgain},
      {"            Gratulation!", "Mit Ihrem Glück sollten Sie Lotto", "spielen !", "", "", "", "",
       kAgain},
  };
  for (int luck = 1; luck <= 3; ++luck) {
    SCOPED_TRACE(luck);
    ui::MessageLines lines = Blank();
    rules::SetWonGameLines(lines, 1, luck);
    ExpectLines(lines, expected[luck - 1]);
  }
}

struct RatedWin {
  std::int16_t attempt;
  std::vector<std::string> lines;
};

const std::vector<std::string> kExcellent = {"Sie haben ein ausgezeichnetes Kombi- ",
                                             "nationsvermögen! ",
                                             "            ... oder einfach Dusel !"};
const std::vector<std::string> kGood = {"Sie haben ein gutes Kombinationsver- ",
                                        "mögen. Durch Übung ließe es sich aber",
                                        "noch verbessern!"};
const std::vector<std::string> kFair = {"Benutzen Sie mehr Ihr Kombinations-",
                                        "vermögen, den allein mit Raten ist ",
                                        "es nicht getan!" + std::string(19, ' ')};

RatedWin Rated(std::int16_t attempt, const std::string& number, const std::string& rating,
               const std::vector<std::string>& block) {
  return {attempt,
          {"            Gratulation!", "Das ist es !  Mit " + number + " Versuchen",
           "haben Sie " + rating + " abgeschnitten!", block[0], block[1], block[2], "", kAgain}};
}

TEST(EndOfGameTexts, LaterWinsCarryNumberWordRatingAndTheirBlock) {
  const std::vector<RatedWin> cases = {
      Rated(2, "zwei", "hervorragend", kExcellent),
      Rated(3, "drei", "hervorragend", kExcellent),
      Rated(4, "vier", "hervorragend", kExcellent),
      Rated(5, "fünf", "gut", kGood),
      Rated(6, "sechs", "gut", kGood),
      Rated(7, "sieben", "ordentlich", kFair),
      Rated(8, "acht", "ordentlich", kFair),
      Rated(9, "neun", "ordentlich", kFair),
      Rated(10, "zehn", "ordentlich", kFair),
  };
  for (const RatedWin& win : cases) {
    SCOPED_TRACE(win.attempt);
    ui::MessageLines lines = Blank();
    rules::SetWonGameLines(lines, win.attempt, 2);  // the luck number plays no part here
    ExpectLines(lines, win.lines);
  }
}

TEST(EndOfGameTexts, HallOfFamePictureIsBuiltFromFullBlocks) {
  ui::MessageLines lines = Blank();
  rules::SetHallOfFameLines(lines);
  ExpectLines(lines, {"  █ █   █████   Hall of Fame    ██", "  █ █ █ █                       ██",
                      "  ███   ████ ████ ████ ███ ███  ██ ", "  █ █ █    █ █    █  █ █   ██",
                      "  █ █ █ ████ ████ ████ █   ███  ██", " " + std::string(34, '*'),
                      "  Drücken Sie den NEU-Schalter", "  für eine neue Runde!"});
  EXPECT_EQ(lines[0][2], '\xDB');
}

TEST(EndOfGameNameEntry, AcceptsDigitsLettersSpaceUmlautsSharpSAndThreeMarks) {
  std::set<int> accepted;
  for (int c = '0'; c <= '9'; ++c) accepted.insert(c);
  for (int c = 'a'; c <= 'z'; ++c) accepted.insert(c);
  for (int c = 'A'; c <= 'Z'; ++c) accepted.insert(c);
  for (const char c : ToCp437(" ÖöÄäÜüß!?-")) accepted.insert(static_cast<std::uint8_t>(c));
  ASSERT_EQ(accepted.size(), 10u + 26 + 26 + 11);
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(rules::IsNameCharacter(static_cast<std::uint8_t>(code)), accepted.count(code) == 1)
        << "code " << code;
  }
}

// ---- InsertHallOfFameEntry ----

struct Row {
  std::string name;
  int attempts;
  int level;
};

void SetTable(const std::vector<Row>& rows) {
  for (std::size_t i = 0; i < 10; ++i) {
    halloffame::hallOfFame[i] = {rows[i].name, static_cast<std::int16_t>(rows[i].attempts),
                                 static_cast<std::int16_t>(rows[i].level)};
  }
}

void ExpectTable(const std::vector<Row>& rows) {
  for (std::size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE("slot " + std::to_string(i + 1));
    EXPECT_EQ(halloffame::hallOfFame[i].name, rows[i].name);
    EXPECT_EQ(halloffame::hallOfFame[i].attempts, rows[i].attempts);
    EXPECT_EQ(halloffame::hallOfFame[i].level, rows[i].level);
  }
}

struct InsertCase {
  const char* title;
  std::vector<Row> before;
  Row entry;
  std::vector<Row> after;
};

const std::vector<Row> kDefaults = {{"    Kolorix 1.1   ", 10, 1},
                                    {"B", 10, 1},
                                    {"C", 10, 1},
                                    {"D", 10, 1},
                                    {"", 10, 1},
                                    {"", 10, 1},
                                    {"", 10, 1},
                                    {"", 10, 1},
                                    {"", 10, 1},
                                    {"", 10, 1}};

const InsertCase kInserts[] = {
    {"TiesGoBeforeOlderEntries",
     {{"a", 3, 1},
      {"b", 5, 2},
      {"c", 5, 1},
      {"d", 7, 1},
      {"e", 8, 2},
      {"f", 8, 1},
      {"g", 9, 1},
      {"h", 9, 2},
      {"i", 10, 1},
      {"j", 10, 2}},
     {"neu", 5, 1},
     {{"a", 3, 1},
      {"neu", 5, 1},
      {"b", 5, 2},
      {"c", 5, 1},
      {"d", 7, 1},
      {"e", 8, 2},
      {"f", 8, 1},
      {"g", 9, 1},
      {"h", 9, 2},
      {"i", 10, 1}}},
    {"FirstResultOverDefaultsTakesSlotOne",
     kDefaults,
     {"Eva", 10, 2},
     {{"Eva", 10, 2},
      {"    Kolorix 1.1   ", 10, 1},
      {"B", 10, 1},
      {"C", 10, 1},
      {"D", 10, 1},
      {"", 10, 1},
      {"", 10, 1},
      {"", 10, 1},
      {"", 10, 1},
      {"", 10, 1}}},
    {"EqualToEntryTenPushesItOut",
     {{"a", 1, 1},
      {"b", 2, 1},
      {"c", 3, 1},
      {"d", 4, 1},
      {"e", 5, 1},
      {"f", 6, 1},
      {"g", 7, 1},
      {"h", 8, 1},
      {"i", 9, 1},
      {"j", 10, 1}},
     {"neu", 10, 2},
     {{"a", 1, 1},
      {"b", 2, 1},
      {"c", 3, 1},
      {"d", 4, 1},
      {"e", 5, 1},
      {"f", 6, 1},
      {"g", 7, 1},
      {"h", 8, 1},
      {"i", 9, 1},
      {"neu", 10, 2}}},
    {"LevelPlaysNoPart",
     {{"a", 2, 2},
      {"b", 4, 1},
      {"c", 4, 2},
      {"d", 6, 2},
      {"e", 6, 1},
      {"f", 7, 2},
      {"g", 8, 2},
      {"h", 9, 2},
      {"i", 9, 1},
      {"j", 10, 2}},
     {"neu", 6, 1},
     {{"a", 2, 2},
      {"b", 4, 1},
      {"c", 4, 2},
      {"neu", 6, 1},
      {"d", 6, 2},
      {"e", 6, 1},
      {"f", 7, 2},
      {"g", 8, 2},
      {"h", 9, 2},
      {"i", 9, 1}}},
    // Entry 10 does not allow it; the table must come to no harm.
    {"NoRoomChangesNothing",
     {{"a", 1, 1},
      {"b", 1, 1},
      {"c", 1, 1},
      {"d", 1, 1},
      {"e", 1, 1},
      {"f", 1, 1},
      {"g", 1, 1},
      {"h", 1, 1},
      {"i", 1, 1},
      {"j", 2, 1}},
     {"neu", 3, 1},
     {{"a", 1, 1},
      {"b", 1, 1},
      {"c", 1, 1},
      {"d", 1, 1},
      {"e", 1, 1},
      {"f", 1, 1},
      {"g", 1, 1},
      {"h", 1, 1},
      {"i", 1, 1},
      {"j", 2, 1}}},
};

class InsertTest : public ::testing::TestWithParam<InsertCase> {};

void PrintTo(const InsertCase& c, std::ostream* os) {
  *os << c.title;
}

TEST_P(InsertTest, FindsTheFirstSlotWithAsManyOrMoreAttempts) {
  SetTable(GetParam().before);
  const Row& entry = GetParam().entry;
  rules::InsertHallOfFameEntry(halloffame::hallOfFame, entry.name,
                               static_cast<std::int16_t>(entry.attempts),
                               static_cast<std::int16_t>(entry.level));
  ExpectTable(GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Cases, InsertTest, ::testing::ValuesIn(kInserts),
                         [](const auto& info) { return std::string(info.param.title); });

}  // namespace
