// The end of a game on the headless screen: what the panel reads, the name entry's keys
// and tones, the flags each way leaves and the Hall of Fame afterwards.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "board/game_state.h"
#include "halloffame/table.h"
#include "platform/graphics/cp437.h"
#include "platform/graphics/graphics.h"
#include "platform/services.h"
#include "rules/announcements.h"
#include "rules/end_of_game.h"
#include "rules/end_of_game_name.h"
#include "rules/scoring.h"
#include "support/headless_fixture.h"
#include "support/scratch_directory.h"
#include "support/screen_text.h"
#include "ui/buttons.h"
#include "ui/frames.h"

namespace {

using platform::ToCp437;

constexpr int kWhite = 15;
constexpr int kYellow = 14;

class EndOfGameScreenTest : public testsupport::HeadlessFixture {
 protected:
  void SetUp() override {
    HeadlessFixture::SetUp();
    platform::ClearScreen();  // the picture outlives the device
    graceMs = 1'000'000'000;  // the reveal's pauses pass in virtual time
    state.hiddenCombination = {4, 14, 1, 15};
    state.guess = state.hiddenCombination;
    lines.fill(std::string(37, ' '));
    for (int slot = 0; slot < 10; ++slot) {
      halloffame::hallOfFame[slot] = {"Platz " + std::to_string(slot + 1),
                                      static_cast<std::int16_t>(slot + 1), 1};
    }
  }

  // Line k (1 to 8) of the message panel as it reads in `colour`, blanks as spaces.
  static std::string PanelLine(int k, int colour = kWhite) {
    return testsupport::ReadLine(17, 366 + 12 * k, 37, colour);
  }
  static std::string Padded(const std::string& cp437) {
    return cp437 + std::string(37 - std::min<std::size_t>(cp437.size(), 37), ' ');
  }

  // Keys for a name entry, typed once its prompt is up: the congratulation and the reveal
  // take under a second of virtual time. Keys typed earlier are dropped by the prompt.
  void TypeAtPrompt(std::string_view keys) {
    Wait(2000);
    Type(keys);
  }

  int ClickTones() {
    int count = 0;
    for (const platform::ToneRecord& tone : Device().Tones()) {
      if (tone.hertz == 800 && tone.lengthMs == 5) ++count;
    }
    return count;
  }

  testsupport::ScratchDirectory scratch_;  // a won game saves the table at once
  board::GameState state;
  ui::MessageLines lines;
};

TEST_F(EndOfGameScreenTest, LostGameShowsEightLinesRevealsThePegsAndEndsTheGame) {
  state.attempt = 10;
  state.trainerMode = 0;
  rules::EndLostGame(state, lines);

  const std::vector<std::string> expected = {
      "Tut mir leid, auch der letzte mögli-", "che Versuch war nicht ganz richtig!",
      "Die richtige Kombination hätte so",    "wie oben ausgesehen.",
      "Halb so wild, denn auch hier gilt:",   "    \"Übung macht den Kolorix!\"",
      "Um wieder anzufangen bitte den NEU-",  "Schalter drücken !"};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(PanelLine(k), Padded(ToCp437(expected[k - 1]))) << k;
  EXPECT_EQ(lines[7], ToCp437("Schalter drücken !") + std::string(19, ' '));
  EXPECT_EQ(state.gameOver, 1);
  EXPECT_EQ(state.newGameRequested, 0);
  EXPECT_EQ(state.attempt, 10);
  const int pegY[] = {210, 250, 290, 330};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Pixel(45 + 4, pegY[i] + 4), state.hiddenCombination[i]) << "peg " << i + 1;
  }
}

TEST_F(EndOfGameScreenTest, TrainerWinOnTheTenthAttemptStartsANormalGameUnderItsLines) {
  state.level = 2;
  state.trainerMode = 1;
  state.trainerToggle = 1;
  state.attempt = 10;
  state.rowX = board::RowCentreX(10);
  ui::DrawButtonPressed(410, 2, "Trainer");
  rules::EvaluateGuess(state);

  EXPECT_EQ(state.trainerMode, 0);
  EXPECT_EQ(state.trainerToggle, 0);
  EXPECT_EQ(state.newGameRequested, 1);
  EXPECT_EQ(state.gameOver, 0);

  // The button is raised again: the same pixels as a raised button drawn afresh.
  std::vector<std::uint8_t> drawn;
  for (int y = 0; y <= 27; ++y) {
    for (int x = 409; x <= 486; ++x) drawn.push_back(static_cast<std::uint8_t>(Pixel(x, y)));
  }
  platform::ClearScreen();
  ui::DrawButton(410, 2, "Trainer");
  std::size_t i = 0;
  for (int y = 0; y <= 27; ++y) {
    for (int x = 409; x <= 486; ++x) ASSERT_EQ(drawn[i++], Pixel(x, y)) << x << "," << y;
  }
}

TEST_F(EndOfGameScreenTest, PanelAfterATrainerWinKeepsFiveLinesAboveTheNewBanner) {
  state.level = 1;
  state.trainerMode = 1;
  rules::EndWonTrainerGame(state, lines);
  rules::AnnounceGame(state.level, 1);
  const std::vector<std::string> expected = {
      "         Geschafft !", "Das ist die richtige Kombination !",
      "Sie gelangen jetzt aus dem Trainer-", "Modus wieder in das richtigen Spiel,",
      "Level I.   Viel Erfolg!"};
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(PanelLine(k), Padded(expected[k - 1])) << k;
  for (int k = 6; k <= 8; ++k) EXPECT_NE(PanelLine(k), std::string(37, ' ')) << k;
}

TEST_F(EndOfGameScreenTest, WinsAreRatedByTheirAttempts) {
  struct Case {
    std::int16_t attempt;
    const char* line2;
    const char* line3;
    const char* line4;
  };
  const Case cases[] = {
      {4, "Das ist es !  Mit vier Versuchen", "haben Sie hervorragend abgeschnitten!",
       "Sie haben ein ausgezeichnetes Kombi-"},
      {5, "Das ist es !  Mit fünf Versuchen", "haben Sie gut abgeschnitten!",
       "Sie haben ein gutes Kombinationsver-"},
      {7, "Das ist es !  Mit sieben Versuchen", "haben Sie ordentlich abgeschnitten!",
       "Benutzen Sie mehr Ihr Kombinations-"},
      {10, "Das ist es !  Mit zehn Versuchen", "haben Sie ordentlich abgeschnitten!",
       "Benutzen Sie mehr Ihr Kombinations-"},
  };
  halloffame::hallOfFame[9].attempts = 3;  // none of these qualifies
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attempt);
    ui::ClearMessagePanel();
    lines.fill(std::string(37, ' '));
    state.attempt = c.attempt;
    state.gameOver = 0;
    state.guess = state.hiddenCombination;
    rules::EndWonGame(state, lines);
    EXPECT_EQ(PanelLine(1), Padded("            Gratulation!"));
    EXPECT_EQ(PanelLine(2), Padded(ToCp437(c.line2)));
    EXPECT_EQ(PanelLine(3), Padded(c.line3));
    EXPECT_EQ(PanelLine(4), Padded(c.line4));
    EXPECT_EQ(PanelLine(7), std::string(37, ' '));
    EXPECT_EQ(PanelLine(8), Padded("Erneutes Knobeln mit dem NEU-Schalter"));
    EXPECT_EQ(state.gameOver, 1);
    EXPECT_EQ(state.guess, (board::Combination{0, 0, 0, 0}));
  }
}

TEST_F(EndOfGameScreenTest, FirstAttemptLuckTextsComeWithEqualChance) {
  halloffame::hallOfFame[9].attempts = 0;  // no name entry
  state.attempt = 1;
  platform::SeedRandom(1234);
  std::map<std::string, int> seen;
  constexpr int kRuns = 900;
  for (int run = 0; run < kRuns; ++run) {
    lines.fill(std::string(37, ' '));
    rules::EndWonGame(state, lines);
    ++seen[lines[1]];
    EXPECT_EQ(lines[3], std::string(37, ' '));  // no rating block
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen.count(ToCp437("Das Glück ist ein Rindvieh...")));
  EXPECT_TRUE(seen.count("Auch ein blindes Huhn findet mal"));
  EXPECT_TRUE(seen.count(ToCp437("Mit Ihrem Glück sollten Sie Lotto")));
  // Each of the three about 300 times; 230 to 370 is beyond four standard deviations.
  for (const auto& [text, count] : seen) {
    EXPECT_GT(count, 230) << text;
    EXPECT_LT(count, 370) << text;
  }
}

TEST_F(EndOfGameScreenTest, ResultEqualToEntryTenAsksForANameAndPushesEntryTenOut) {
  halloffame::hallOfFame[8] = {"Neunter", 9, 1};
  halloffame::hallOfFame[9] = {"Zehnter", 9, 1};
  state.attempt = 9;
  state.level = 2;
  TypeAtPrompt("Eva\r");
  rules::EndWonGame(state, lines);

  // Before the older 9 in slot 9; the old slot 10 drops out.
  std::vector<std::string> names;
  for (const auto& entry : halloffame::hallOfFame) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Platz 1", "Platz 2", "Platz 3", "Platz 4", "Platz 5",
                                             "Platz 6", "Platz 7", "Platz 8", "Eva", "Neunter"}));
  EXPECT_EQ(halloffame::hallOfFame[8].attempts, 9);
  EXPECT_EQ(halloffame::hallOfFame[8].level, 2);

  const std::vector<std::string> block = {
      "  █ █   █████   Hall of Fame    ██", "  █ █ █ █                       ██",
      "  ███   ████ ████ ████ ███ ███  ██", "  █ █ █    █ █    █  █ █   ██",
      "  █ █ █ ████ ████ ████ █   ███  ██", " **********************************",
      "  Drücken Sie den NEU-Schalter",     "  für eine neue Runde!"};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(PanelLine(k), Padded(ToCp437(block[k - 1]))) << k;
  // The prompt and the name are gone; nothing yellow is left in the panel.
  for (int y = 370; y <= 466; ++y) {
    for (int x = 14; x <= 311; ++x) ASSERT_NE(Pixel(x, y), kYellow) << x << "," << y;
  }
  EXPECT_EQ(ClickTones(), 3 + 1);  // one per character, one for the closing
  EXPECT_EQ(state.playerName, "");
  EXPECT_EQ(state.gameOver, 1);
  EXPECT_EQ(state.guess, (board::Combination{0, 0, 0, 0}));
}

TEST_F(EndOfGameScreenTest, WorseResultThanEntryTenAsksForNoName) {
  halloffame::hallOfFame[9].attempts = 5;
  state.attempt = 6;
  Type("Eva\r");
  const halloffame::HallOfFame before = halloffame::hallOfFame;
  rules::EndWonGame(state, lines);
  EXPECT_EQ(Device().KeysWaiting(), 4u);
  for (int slot = 0; slot < 10; ++slot) {
    EXPECT_EQ(halloffame::hallOfFame[slot].name, before[slot].name);
    EXPECT_EQ(halloffame::hallOfFame[slot].attempts, before[slot].attempts);
  }
  EXPECT_EQ(ClickTones(), 0);
  EXPECT_EQ(PanelLine(7, kYellow), std::string(37, ' '));
  EXPECT_EQ(PanelLine(8), Padded("Erneutes Knobeln mit dem NEU-Schalter"));
  EXPECT_EQ(state.gameOver, 1);
}

// ---- The name entry alone ----

class NameEntryTest : public EndOfGameScreenTest {
 protected:
  std::string RunEntry() {
    platform::AlignText(platform::kLeftText, platform::kCentreTextVertically);
    std::string name;
    rules::EnterPlayerName(name);
    return name;
  }
  // What the prompt row reads in yellow, from the prompt's first character.
  static std::string PromptRow() { return testsupport::ReadLine(20, 450, 33, kYellow); }
};

TEST_F(NameEntryTest, PromptIsYellowAndCharactersFollowFromNinetyTwo) {
  TypeAtPrompt("Ute\r");
  EXPECT_EQ(RunEntry(), "Ute");
  EXPECT_EQ(PromptRow(), "Name: -->Ute                  <--");
  EXPECT_EQ(testsupport::ReadLine(92, 450, 3, kYellow), "Ute");
  EXPECT_EQ(ClickTones(), 3);
}

// A phone's keyboard comes up for the prompt and goes again, also when a quit ends it.
TEST_F(NameEntryTest, AsksForAKeyboardOnlyWhileThePromptIsShown) {
  TypeAtPrompt("Ute\r");
  RunEntry();
  EXPECT_EQ(Device().TypingRequests(), (std::vector<bool>{true, false}));
  TypeAtPrompt("E");
  ScheduleQuit(NowMs() + 100);
  EXPECT_THROW(RunEntry(), platform::QuitRequest);
  EXPECT_EQ(Device().TypingRequests(), (std::vector<bool>{true, false, true, false}));
}

TEST_F(NameEntryTest, TakesTwentyOneCharactersAndIgnoresTheTwentySecondSilently) {
  TypeAtPrompt("abcdefghijklmnopqrstuvw\r");
  EXPECT_EQ(RunEntry(), "abcdefghijklmnopqrstu");
  EXPECT_EQ(PromptRow(), "Name: -->abcdefghijklmnopqrstu<--");
  EXPECT_EQ(ClickTones(), 21);
}

TEST_F(NameEntryTest, BackspaceErasesTheLastCharacterWithABlackBlock) {
  // A grey ground, so the black blocks show.
  platform::SetSolidFill(7);
  platform::SetDrawingArea(0, 440, 639, 460, false);
  platform::SetBackgroundColour(7);
  platform::ClearDrawingArea();
  platform::SetDrawingArea(0, 0, 639, 479, false);
  TypeAtPrompt("abc\b\bx\r");
  EXPECT_EQ(RunEntry(), "ax");
  EXPECT_EQ(PromptRow(), "Name: -->ax                   <--");
  EXPECT_EQ(testsupport::ReadCell(108, 446, 0), '\xDB');  // where 'c' was
  EXPECT_EQ(testsupport::ReadCell(116, 446, 0), ' ');     // never written
  EXPECT_EQ(ClickTones(), 6);
}

TEST_F(NameEntryTest, BackspaceAtTheFirstPlaceAndEnterWithoutANameDoNothing) {
  TypeAtPrompt("\b\r\b\rZ\r");
  EXPECT_EQ(RunEntry(), "Z");
  EXPECT_EQ(PromptRow(), "Name: -->Z                    <--");
  EXPECT_EQ(ClickTones(), 1);
}

TEST_F(NameEntryTest, KeysWaitingBeforeThePromptAreNoPartOfTheName) {
  // Typed during play: a name, a cursor key (0 and the code of "H") and Enter.
  for (const char key : std::string{'B', 'o', 'b', '\0', 'H', '\r'}) {
    Device().PushKey(static_cast<std::uint8_t>(key));
  }
  TypeAtPrompt("Eva\r");
  EXPECT_EQ(RunEntry(), "Eva");
  EXPECT_EQ(PromptRow(), "Name: -->Eva                  <--");
  EXPECT_EQ(ClickTones(), 3);
}

TEST_F(NameEntryTest, EnterAloneKeepsWaitingForAName) {
  graceMs = 2000;
  TypeAtPrompt("\r");
  EXPECT_THROW(RunEntry(), platform::InputExhausted);
  EXPECT_EQ(ClickTones(), 0);
}

TEST_F(NameEntryTest, UmlautsAndSharpSAreAcceptedOtherKeysIgnoredWithoutASound) {
  TypeAtPrompt(ToCp437("Jörg Groß-Ä!?") +
               std::string{'.', ',', '\x1B', '\t', '\x82', '\xFF', '_', '@', '\x7F', '\r'});
  EXPECT_EQ(RunEntry(), ToCp437("Jörg Groß-Ä!?"));
  EXPECT_EQ(ClickTones(), 13);
}

TEST_F(NameEntryTest, CursorAndFunctionKeysTypeNothing) {
  // Left arrow, F1 and Del arrive as 0 and a scan code that happens to be a letter's code.
  TypeAtPrompt(std::string{'A', '\0', 'K', '\0', ';', '\0', 'S', 'b', '\r'});
  EXPECT_EQ(RunEntry(), "Ab");
  EXPECT_EQ(ClickTones(), 2);
}

}  // namespace
