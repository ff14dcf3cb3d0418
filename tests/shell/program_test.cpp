// The whole program on the headless device: start-up, the main loop and shutdown.
#include "shell/program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "board/game_state.h"
#include "platform/graphics/cp437.h"
#include "platform/graphics/graphics.h"
#include "support/headless_fixture.h"
#include "support/scratch_directory.h"
#include "support/screen_text.h"

namespace {

namespace fs = std::filesystem;
constexpr int kLeft = testsupport::kLeftButton;

// Screen points inside the widgets of the main screen.
constexpr int kLevelIX = 40, kLevelIIX = 115, kNeuX = 190, kTrainerX = 447, kInfoX = 523,
              kEndeX = 599, kTopY = 14;
constexpr int kOkX = 592, kOkY = 389;
// Left edges of the level and Trainer buttons: one pixel right of the edge, the top bevel
// is pale while a button is raised and dark grey while it is pressed.
constexpr int kLevelIButtonX = 2, kLevelIIButtonX = 78, kTrainerButtonX = 410;
int FieldX(int index) {
  return 322 + 40 * index + 19;
}
constexpr int kFieldY = 389;
constexpr int kHoleY[] = {210, 250, 290, 330};

class ProgramTest : public testsupport::HeadlessFixture {
 protected:
  // Runs the program until it ends (true) or the scripted input runs out (false).
  bool Run(int exitCode = 0) {
    try {
      EXPECT_EQ(shell::RunProgram(), exitCode);
      return true;
    } catch (const platform::InputExhausted&) {
      return false;
    }
  }
  // A key ends the intro, "Weiter" ends the instructions.
  void ReachBoard() {
    Type("\r");
    Wait(20);
    Click(40, 14);
    Wait(20);
  }
  // Chooses each colour and plugs it into board row `row`.
  void PlaceGuess(int row, const board::Combination& colours) {
    const int rowX = board::RowCentreX(row);
    for (int hole = 0; hole < 4; ++hole) {
      Click(FieldX(FieldIndex(colours[hole])), kFieldY);
      Click(rowX, kHoleY[hole]);
    }
  }
  static int FieldIndex(int colour) {
    constexpr int kColours[] = {1, 2, 4, 5, 14, 15};
    for (int i = 0; i < 6; ++i) {
      if (kColours[i] == colour) return i;
    }
    return 0;
  }
  board::GameState& state() { return board::ProgramState(); }
  std::vector<int> Rect(int left, int top, int right, int bottom) {
    std::vector<int> pixels;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) pixels.push_back(Pixel(x, y));
    }
    return pixels;
  }
  std::vector<int> Board() { return Rect(12, 122, 623, 358); }

  testsupport::ScratchDirectory scratch_;
};

TEST_F(ProgramTest, DisplayProblemsGiveTheHardwareMessageWithoutDrawing) {
  struct Case {
    platform::DisplayKind display;
    const char* graphLine;
  };
  for (const Case& c :
       {Case{platform::DisplayKind::other, "Graph: No error"},
        Case{platform::DisplayKind::none, "Graph: Graphics hardware not detected"}}) {
    InstallFresh({.display = c.display});
    { std::ofstream("Fames.wdh", std::ios::binary) << "old"; }
    Type("\r");
    ASSERT_TRUE(Run(1));
    const std::string dashes(78, '-');
    EXPECT_EQ(Device().TextScreen(),
              dashes +
                  "\nAchtung!\n"
                  "Es ist ein Problem mit der verfügbaren Hardware aufgetreten:\n"
                  "Kolorix benötigt ein VGA-Grafikkarte,\n"
                  "Bitte stellen Sie sicher daß eine solche Karte installiert ist!\n" +
                  c.graphLine + "\n" + dashes + "\n");
    EXPECT_FALSE(Device().GraphicsOpen());
    EXPECT_TRUE(Device().Tones().empty());
    EXPECT_EQ(testsupport::FileText("Fames.wdh"), "old");
  }
}

// The place of the game's files is readied only once the display is known to work, and a
// place that cannot be used ends the start before anything is drawn or read.
TEST_F(ProgramTest, FilesAreReadiedOnlyOnAWorkingDisplay) {
  struct Case {
    platform::DisplayKind display;
    bool ready;
    bool readied;  // whether the program asks for the files' place
    int status;
  };
  for (const Case& c : {Case{platform::DisplayKind::vga, false, true, 1},
                        Case{platform::DisplayKind::other, true, false, 1},
                        Case{platform::DisplayKind::none, true, false, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.display));
    InstallFresh({.display = c.display});
    Type("\r");
    bool readied = false;
    try {
      EXPECT_EQ(shell::RunProgram([&] {
                  readied = true;
                  return c.ready;
                }),
                c.status);
    } catch (const platform::InputExhausted&) {
      ADD_FAILURE() << "the program did not end";
    }
    EXPECT_EQ(readied, c.readied);
    EXPECT_FALSE(Device().GraphicsOpen());
    EXPECT_TRUE(Device().Tones().empty()) << "no Hall of Fame was read (its missing file beeps)";
    EXPECT_FALSE(fs::exists("Fames.wdh"));
  }
}

TEST_F(ProgramTest, WithoutAMouseDriverTheIntroComesFirstThenTheMessage) {
  InstallFresh({.mouseDriver = false});
  Type("x");
  Wait(20);
  Type("\r");
  ASSERT_TRUE(Run(1));
  const std::string dashes(78, '-');
  const std::string pad(16, ' ');
  EXPECT_EQ(Device().TextScreen(),
            dashes + "\n      ! Info :  Es konnte kein Maustreiber gefunden werden!\n" + pad +
                "Das aktuelle Program wird abgebrochen!\n" + pad +
                "Bitte stellen Sie sicher, daß ein kompatibler\n" + pad +
                "Treiber installiert wurde und starten Sie ihr\n" + pad + "Programm neu!\n" + pad +
                "[Taste]\n\n" + dashes + "\n");
  EXPECT_FALSE(fs::exists("Fames.wdh")) << "the Hall of Fame is not saved";
}

TEST_F(ProgramTest, IntroWaitsForAKeyOrTheLeftButton) {
  // The right button alone does not end the intro.
  MoveTo(300, 300);
  Press(testsupport::kRightButton);
  Wait(100);
  Release();
  EXPECT_FALSE(Run());
  EXPECT_EQ(Pixel(300, 400), 4) << "the intro's red peg is still there";
  InstallFresh({});
  Click(600, 20);  // on a "Wendrath" picture
  Wait(50);
  EXPECT_FALSE(Run());
  EXPECT_NE(Pixel(300, 400), 4) << "the intro has gone";
}

TEST_F(ProgramTest, MainScreenRowsAreCopiesOfRowOne) {
  ReachBoard();
  EXPECT_FALSE(Run());
  const auto row = [&](int n) {
    const int left = board::RowCentreX(n) - 25;
    return Rect(left, 150, left + 52, 190);  // the key-pin boxes, untouched by the marker
  };
  for (int n = 2; n <= 10; ++n) EXPECT_EQ(row(n), row(1)) << "row " << n;
  const auto holes = [&](int n) {
    const int left = board::RowCentreX(n) - 24;
    return Rect(left, 192, left + 47, 349);  // inside the current-row marker
  };
  for (int n = 2; n <= 10; ++n) EXPECT_EQ(holes(n), holes(1)) << "row " << n;
  // The marker of row 1 in colour 5; at the same place of row 2 the face colour shows.
  EXPECT_EQ(Pixel(565, 191), 5);
  EXPECT_EQ(Pixel(614, 300), 5);
  EXPECT_EQ(Pixel(614 - 53, 300), 7);
  EXPECT_EQ(Pixel(FieldX(3), kFieldY), 0) << "the fourth field is drawn in colour 0";
  EXPECT_EQ(state().attempt, 1);
  EXPECT_EQ(state().rowX, 590);
}

TEST_F(ProgramTest, DrawingTheMainScreenSoundsOneClick) {
  Type("\r");
  Wait(20);
  Click(40, 14);
  EXPECT_FALSE(Run());
  // The "Weiter" press sounds 2000 Hz; the pressed "Level I" of the main screen once more.
  int clicks = 0;
  for (const auto& tone : Device().Tones()) clicks += tone.hertz == 2000;
  EXPECT_EQ(clicks, 2);
}

TEST_F(ProgramTest, LevelButtonsSwitchOnlyBeforeTheFirstScoredAttempt) {
  ReachBoard();
  Click(kLevelIX, kTopY);  // the level already chosen: nothing happens
  Click(kLevelIIX, kTopY);
  EXPECT_FALSE(Run());
  EXPECT_EQ(state().level, 2);
  EXPECT_EQ(Pixel(FieldX(3), kFieldY), 0);
  EXPECT_EQ(Pixel(kLevelIIButtonX + 1, 2), 8) << "Level II is shown pressed";
  EXPECT_EQ(Pixel(kLevelIButtonX + 1, 2), 11) << "Level I is shown raised";

  InstallFresh({});
  ReachBoard();
  PlaceGuess(1, {1, 2, 4, 5});
  Click(kOkX, kOkY);
  Click(kLevelIIX, kTopY);
  EXPECT_FALSE(Run());
  EXPECT_EQ(state().level, 1);
  EXPECT_EQ(state().attempt, 2);
  EXPECT_EQ(Pixel(kLevelIButtonX + 1, 2), 8) << "Level I stays pressed";
  EXPECT_EQ(Pixel(kLevelIIButtonX + 1, 2), 11) << "Level II stays raised";
}

TEST_F(ProgramTest, NeuResetsTheBoardAndTheSelectedColour) {
  ReachBoard();
  EXPECT_FALSE(Run());
  const std::vector<int> freshBoard = Board();

  InstallFresh({});
  ReachBoard();
  PlaceGuess(1, {1, 2, 4, 14});
  Click(kOkX, kOkY);
  Click(FieldX(5), kFieldY);
  Click(kNeuX, kTopY);
  Wait(1000);
  EXPECT_FALSE(Run());
  EXPECT_EQ(state().attempt, 1);
  EXPECT_EQ(state().selectedColour, 1);
  EXPECT_EQ(state().guess, (board::Combination{0, 0, 0, 0}));
  EXPECT_EQ(Pixel(480, 445), 1) << "the selected-colour display shows colour 1";
  EXPECT_EQ(Board(), freshBoard);
}

TEST_F(ProgramTest, TrainerKeepsTheCombinationAndSwitchingOffPicksAgain) {
  ReachBoard();
  EXPECT_FALSE(Run());
  const board::Combination first = state().hiddenCombination;
  const std::vector<int> cappedColumn = Rect(20, 190, 70, 350);

  InstallFresh({});
  ReachBoard();
  PlaceGuess(1, {1, 2, 4, 14});
  Click(kOkX, kOkY);
  Wait(3000);  // a new hundredth of a second: a fresh pick would differ
  Click(kTrainerX, kTopY);
  Click(kLevelIIX, kTopY);  // a level change in trainer mode keeps it too
  EXPECT_FALSE(Run());
  EXPECT_EQ(state().trainerMode, 1);
  EXPECT_EQ(state().level, 2);
  EXPECT_EQ(state().attempt, 1);
  EXPECT_EQ(state().hiddenCombination, first);
  EXPECT_EQ(Rect(20, 190, 70, 350), cappedColumn);
}

TEST_F(ProgramTest, InfoWritesItsLineAndEndeSavesAndEnds) {
  ReachBoard();
  Click(kInfoX, kTopY);
  Click(kEndeX, kTopY);
  ASSERT_TRUE(Run());
  EXPECT_FALSE(Device().GraphicsOpen());
  EXPECT_EQ(fs::file_size("Fames.wdh"), 2580u);
}

TEST_F(ProgramTest, ClosingTheWindowEndsLikeEnde) {
  ReachBoard();
  Wait(100);
  ScheduleQuit(NowMs() + 500);
  ASSERT_TRUE(Run());
  EXPECT_EQ(fs::file_size("Fames.wdh"), 2580u);
}

TEST_F(ProgramTest, OkIsIgnoredWhileAHoleIsEmpty) {
  ReachBoard();
  Click(FieldX(2), kFieldY);
  for (int hole = 0; hole < 3; ++hole) Click(590, kHoleY[hole]);
  Click(kOkX, kOkY);
  EXPECT_FALSE(Run());
  EXPECT_EQ(state().attempt, 1);
  EXPECT_EQ(state().guess, (board::Combination{4, 4, 4, 0}));
}

// Black and white pins by colour counts, independently of the game's own procedure.
std::pair<int, int> ExpectedPins(const board::Combination& hidden,
                                 const board::Combination& guess) {
  int black = 0, common = 0;
  for (int i = 0; i < 4; ++i) black += hidden[i] == guess[i];
  for (int colour : {1, 2, 4, 5, 14, 15}) {
    common += std::min(std::count(hidden.begin(), hidden.end(), colour),
                       std::count(guess.begin(), guess.end(), colour));
  }
  return {black, common - black};
}

// Pins seen at the four key-pin places of board row n: a black pin is filled with 5, a
// white one with 15.
std::pair<int, int> PinsOnScreen(int n, const std::function<int(int, int)>& pixel) {
  const int x = board::RowCentreX(n);
  int black = 0, white = 0;
  for (const auto& [dx, y] : {std::pair{-10, 163}, {10, 163}, {-10, 180}, {10, 180}}) {
    const int colour = pixel(x + dx + 1, y - 2);
    black += colour == 5;
    white += colour == 15;
  }
  return {black, white};
}

constexpr board::Combination kSteadyGuess{1, 2, 4, 5};

TEST_F(ProgramTest, TenScoredAttemptsMoveTheRowAndPlugThePins) {
  for (int played = 1; played <= 10; ++played) {
    InstallFresh({.startTime = {9, 30, 0, 0}});
    ReachBoard();
    for (int n = 1; n <= played; ++n) {
      PlaceGuess(n, kSteadyGuess);
      Click(kOkX, kOkY);
    }
    EXPECT_FALSE(Run());
    const board::Combination hidden = state().hiddenCombination;
    ASSERT_NE(hidden, kSteadyGuess) << "choose another start time";
    const auto pixel = [this](int x, int y) { return Pixel(x, y); };
    for (int n = 1; n <= played; ++n) {
      EXPECT_EQ(PinsOnScreen(n, pixel), ExpectedPins(hidden, kSteadyGuess)) << "row " << n;
    }
    if (played < 10) {
      EXPECT_EQ(PinsOnScreen(played + 1, pixel), (std::pair{0, 0})) << "no pins yet";
      EXPECT_EQ(state().attempt, played + 1);
      EXPECT_EQ(state().rowX, board::RowCentreX(played + 1));
      const int marker = board::RowCentreX(played + 1) + 24;
      EXPECT_EQ(Pixel(marker, 300), 5) << "the marker stands at the next row";
      EXPECT_EQ(Pixel(marker + 53, 300), 7) << "and has left the scored row";
      EXPECT_EQ(testsupport::ReadLine(490, 420, 2, 5),
                std::to_string(played + 1) + (played + 1 < 10 ? " " : ""));
    } else {
      EXPECT_EQ(state().gameOver, 1) << "the tenth wrong guess loses";
    }
  }
}

// Reads the colour of each revealed peg in the hidden column.
board::Combination RevealedColumn(const std::function<int(int, int)>& pixel) {
  board::Combination seen{};
  for (int i = 0; i < 4; ++i) seen[i] = static_cast<std::int16_t>(pixel(45 + 3, kHoleY[i] - 3));
  return seen;
}

TEST_F(ProgramTest, LoseLearnTheCombinationThenWinAndEnterTheHallOfFame) {
  const platform::TimeOfDay start{21, 15, 30, 0};
  InstallFresh({.startTime = start});
  ReachBoard();
  for (int n = 1; n <= 10; ++n) {
    PlaceGuess(n, kSteadyGuess);
    Click(kOkX, kOkY);
  }
  Wait(2000);
  EXPECT_FALSE(Run());
  ASSERT_EQ(state().gameOver, 1);
  const board::Combination revealed = RevealedColumn([this](int x, int y) { return Pixel(x, y); });
  EXPECT_EQ(revealed, state().hiddenCombination);

  // The same start at the same time of day hides the same combination.
  InstallFresh({.startTime = start});
  ReachBoard();
  PlaceGuess(1, {revealed[0], revealed[1], revealed[2], 14});  // one wrong peg first
  Click(kOkX, kOkY);
  PlaceGuess(2, revealed);
  Click(kOkX, kOkY);
  Wait(2000);
  Type(platform::ToCp437("Jörg\r"));
  Wait(200);
  Click(kEndeX, kTopY);
  ASSERT_TRUE(Run());
  const std::string file = testsupport::FileText("Fames.wdh");
  ASSERT_EQ(file.size(), 2580u);
  // Two attempts beat the defaults' ten: the first slot.
  const std::string name = platform::ToCp437("Jörg");
  EXPECT_EQ(static_cast<unsigned char>(file[0]), name.size());
  EXPECT_EQ(file.substr(1, name.size()), name);
  EXPECT_EQ(file[256], 2) << "attempts";
  EXPECT_EQ(file[257], 1) << "level";
}

// Trainer mode ends when it is switched off or when a trainer game is won; either way the
// next game starts at once on a freshly picked combination behind capped holes.
TEST_F(ProgramTest, LeavingTrainerModePicksANewCombination) {
  const platform::TimeOfDay start{8, 5, 0, 0};
  InstallFresh({.startTime = start});
  ReachBoard();
  EXPECT_FALSE(Run());
  const board::Combination first = state().hiddenCombination;
  ASSERT_NE(first, kSteadyGuess) << "choose another start time";
  const std::vector<int> cappedColumn = Rect(20, 190, 70, 350);

  struct Case {
    const char* how;
    bool winIt;
  };
  for (const Case& c : {Case{"switched off", false}, Case{"won", true}}) {
    SCOPED_TRACE(c.how);
    InstallFresh({.startTime = start});
    ReachBoard();
    Click(kTrainerX, kTopY);
    Wait(3000);  // a later hundredth of a second: a fresh pick differs
    PlaceGuess(1, c.winIt ? first : kSteadyGuess);
    Click(kOkX, kOkY);
    if (!c.winIt) Click(kTrainerX, kTopY);
    Wait(3000);
    EXPECT_FALSE(Run());
    EXPECT_EQ(state().trainerMode, 0);
    EXPECT_EQ(state().trainerToggle, 0);
    EXPECT_EQ(state().gameOver, 0);
    EXPECT_EQ(state().attempt, 1);
    EXPECT_NE(state().hiddenCombination, first);
    EXPECT_EQ(Pixel(kTrainerButtonX + 1, 2), 11) << "the Trainer button is raised";
    EXPECT_EQ(Rect(20, 190, 70, 350), cappedColumn) << "the hidden column is capped";
  }
}

// Once a game is lost the board, the colour fields and "O.K." ignore the mouse; "Neu" still
// starts the next game.
TEST_F(ProgramTest, AfterALostGameOnlyTheButtonsAnswer) {
  const int lastRowX = board::RowCentreX(10);
  for (const bool thenNeu : {false, true}) {
    SCOPED_TRACE(thenNeu ? "then Neu" : "clicks only");
    InstallFresh({.startTime = {9, 30, 0, 0}});
    ReachBoard();
    for (int n = 1; n <= 10; ++n) {
      PlaceGuess(n, kSteadyGuess);
      Click(kOkX, kOkY);
    }
    Wait(2000);
    Click(FieldX(4), kFieldY);
    Click(lastRowX, kHoleY[0]);
    Click(kOkX, kOkY);
    if (thenNeu) Click(kNeuX, kTopY);
    Wait(1000);
    EXPECT_FALSE(Run());
    if (thenNeu) {
      EXPECT_EQ(state().gameOver, 0);
      EXPECT_EQ(state().attempt, 1);
      EXPECT_EQ(state().rowX, 590);
      continue;
    }
    ASSERT_EQ(state().gameOver, 1);
    EXPECT_EQ(state().selectedColour, 5);
    EXPECT_EQ(state().guess, (board::Combination{0, 0, 0, 0})) << "emptied by the loss";
    EXPECT_EQ(Pixel(lastRowX, kHoleY[0]), 1) << "no new peg over the last guess";
    int fieldTones = 0, okTones = 0;
    for (const auto& tone : Device().Tones()) {
      fieldTones += tone.hertz == 2100;
      okTones += tone.hertz == 3000;
    }
    EXPECT_EQ(fieldTones, 40) << "only the presses that chose the ten guesses' colours";
    EXPECT_EQ(okTones, 10);
  }
}

TEST_F(ProgramTest, QuitDuringTheStartUpBeepStillEndsRegularly) {
  // No "Fames.wdh" yet: loading sounds its short tone, and the quit arrives during it.
  ScheduleQuit(3);
  ASSERT_TRUE(Run());
  EXPECT_FALSE(Device().GraphicsOpen());
  EXPECT_EQ(fs::file_size("Fames.wdh"), 2580u);
}

TEST_F(ProgramTest, QuitWhileTheHardwareMessageWaitsEndsWithoutSaving) {
  InstallFresh({.display = platform::DisplayKind::none});
  ScheduleQuit(1);
  Wait(50);
  Type("\r");
  ASSERT_TRUE(Run(1));
  EXPECT_FALSE(fs::exists("Fames.wdh"));
}

// Places where a player once met a fault, each played through the whole program: how it is
// played, and what the player must find afterwards.
TEST_F(ProgramTest, PlayStaysSoundWhereItOnceWentWrong) {
  constexpr int kFamesX = 40, kFamesY = 77, kWindowOkX = 322, kWindowOkY = 406;
  const int lastRowX = board::RowCentreX(10);
  const auto screen = [] {
    return std::vector<int>(platform::Screen().begin(), platform::Screen().end());
  };
  struct Case {
    const char* what;
    std::function<void()> play;   // installs the device, schedules the input
    std::function<void()> check;  // after the run
  };
  std::vector<int> boardBeforeFames;
  board::Combination hidden{};
  const platform::TimeOfDay start{10, 0, 0, 0};
  const Case cases[] = {
      {"no room for the Hall of Fame window leaves the board as it was",
       [&] {
         const platform::HeadlessDevice::Config noRoom{
             .startTime = start, .freeHeap = 0, .freeDisk = 0};
         InstallFresh(noRoom);
         ReachBoard();
         Wait(500);
         EXPECT_FALSE(Run());
         boardBeforeFames = screen();
         InstallFresh(noRoom);
         ReachBoard();
         Wait(500);
         Click(kFamesX, kFamesY);
         Wait(300);
         Type("x");  // ends the message
         Wait(300);
         Click(FieldX(0), kFieldY);  // the colour already chosen: the field looks the same
         Wait(300);
       },
       [&] {
         int changed = 0;
         for (int y = 0; y < platform::kScreenHeight; ++y) {
           for (int x = 0; x < platform::kScreenWidth; ++x) {
             const bool inPanel = x >= 14 && x <= 311 && y >= 370 && y <= 466;
             changed += !inPanel && Pixel(x, y) != boardBeforeFames[y * platform::kScreenWidth + x];
           }
         }
         EXPECT_EQ(changed, 0) << "pixels outside the message panel";
         EXPECT_EQ(Device().KeysWaiting(), 0u) << "the message has taken the key";
       }},
      {"keys typed before the name prompt are not part of the name",
       [&] {
         InstallFresh({.startTime = start});
         ReachBoard();
         EXPECT_FALSE(Run());
         hidden = state().hiddenCombination;
         InstallFresh({.startTime = start});
         Type("\r");
         Wait(20);
         Type("Al");  // on the instructions
         Click(40, 14);
         Wait(20);
         Click(kFamesX, kFamesY);
         Wait(300);
         Type("Cy");  // while the Hall of Fame is shown
         Click(kWindowOkX, kWindowOkY);
         Wait(300);
         Type("Bob\r");  // during play
         PlaceGuess(1, hidden);
         Click(kOkX, kOkY);
         Wait(2000);
         Type("Eva\r");
         Wait(200);
         Click(kEndeX, kTopY);
       },
       [&] {
         const std::string file = testsupport::FileText("Fames.wdh");
         ASSERT_EQ(file.size(), 2580u);
         EXPECT_EQ(file.substr(0, 4),
                   "\x03"
                   "Eva");
         EXPECT_EQ(file[256], 1) << "attempts";
       }},
      {"a trainer combination with a repeat does not go on into Level I",
       [&] {
         InstallFresh({.startTime = start});
         ReachBoard();
         Click(kLevelIIX, kTopY);
         EXPECT_FALSE(Run());
         const board::Combination levelII = state().hiddenCombination;
         ASSERT_LT(std::set<int>(levelII.begin(), levelII.end()).size(), 4u)
             << "choose a start time whose Level II pick repeats a colour";
         InstallFresh({.startTime = start});
         ReachBoard();
         Click(kLevelIIX, kTopY);
         Wait(1000);
         Click(kTrainerX, kTopY);
         Wait(1000);
         Click(kLevelIX, kTopY);
         Wait(1000);
       },
       [&] {
         EXPECT_EQ(state().level, 1);
         const board::Combination now = state().hiddenCombination;
         EXPECT_EQ(std::set<int>(now.begin(), now.end()).size(), 4u) << "four different colours";
         EXPECT_EQ(state().trainerMode, 0);
         EXPECT_EQ(state().trainerToggle, 0);
         EXPECT_EQ(Pixel(kTrainerButtonX + 1, 2), 11) << "the Trainer button is raised";
         EXPECT_EQ(testsupport::ReadLine(17, 450, 36, 15), " *      im No-Trainer-Modus        *");
       }},
      {"a held button carried from the deciding O.K. onto the row changes no peg",
       [&] {
         InstallFresh({.startTime = {9, 30, 0, 0}});
         ReachBoard();
         for (int n = 1; n <= 9; ++n) {
           PlaceGuess(n, kSteadyGuess);
           Click(kOkX, kOkY);
         }
         PlaceGuess(10, kSteadyGuess);
         MoveTo(kOkX, kOkY);
         Press(kLeft);
         Wait(40);
         MoveTo(lastRowX, kHoleY[0]);  // off "O.K.", which ends the game, onto hole 1
         Wait(2000);
         Release();
         Wait(200);
       },
       [&] {
         ASSERT_EQ(state().gameOver, 1);
         EXPECT_EQ(state().selectedColour, kSteadyGuess[3]);
         EXPECT_EQ(Pixel(lastRowX, kHoleY[0]), kSteadyGuess[0]) << "the scored peg";
       }},
      {"the instructions name the mouse buttons the way the game uses them",
       [&] {
         InstallFresh({});
         Type("\r");
         Wait(200);
       },
       [&] {
         const std::string picks =
             "der sogenannten Farbfelder durch anklicken mit der Maus (linke Taste)";
         const std::string takes =
             "mit der Maus (rechte Taste) wieder herausnehmen, oder man klickt mit einer an-";
         EXPECT_EQ(testsupport::ReadLine(10, 100, static_cast<int>(picks.size()), 0), picks);
         EXPECT_EQ(testsupport::ReadLine(10, 124, static_cast<int>(takes.size()), 0), takes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("Fames.wdh");
    c.play();
    Run();
    c.check();
  }
}

}  // namespace
