#include "player.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "board/geometry.h"
#include "board_check.h"
#include "halloffame/table.h"
#include "platform/files/file_names.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/png_writer.h"
#include "rules/end_of_game_texts.h"
#include "rules/guess_check.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOLORIX_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KOLORIX_SOAK_ASAN 1
#endif
#if defined(KOLORIX_SOAK_ASAN)
// The sanitizer runtime's own count; its header does not come with every compiler.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace soak {
namespace {

// Mouse reads that cover a whole pass of the main loop, which reads about fifteen times.
constexpr std::uint64_t kReadsPerPass = 25;
// Key tests after "O.K." that take the name entry past its dropping of waiting keys.
constexpr std::uint64_t kKeyTestsBeforeTyping = 3;
// Virtual time without one completed action before the program counts as stuck.
constexpr std::uint64_t kStuckMs = 10 * 60 * 1000;
// Games before the heap is taken as settled, and how far it may rise above that.
constexpr std::uint64_t kWarmUpGames = 20;
constexpr std::uint64_t kHeapSlack = 64 * 1024;
constexpr std::size_t kProblemsPrinted = 50;
constexpr std::size_t kShotsKept = 5;
constexpr std::int64_t kPlenty = 1'000'000'000;

constexpr int kPegColours[] = {1, 2, 4, 5, 14, 15};

// Widget boxes, inclusive and a pixel inside the edges the hit tests exclude.
struct Box {
  int left, top, right, bottom;
};
constexpr Box Button(int x, int y) {
  return {x + 2, y + 2, x + 73, y + 23};
}
constexpr Box kLevelI = Button(2, 2), kLevelII = Button(78, 2), kNeu = Button(154, 2),
              kTrainer = Button(410, 2), kInfo = Button(486, 2), kEnde = Button(562, 2),
              kFames = Button(5, 65), kWeiter = Button(2, 2);
constexpr Box kOk{564, 372, 621, 406};
// The Hall of Fame window's "O.K."; a press there also ends its no-room message. Kept left
// of the colour fields, which the held press would reach once the window is gone.
constexpr Box kWindowOk{287, 397, 320, 418};
constexpr Box ColourField(int index) {
  return {324 + 40 * index, 372, 358 + 40 * index, 406};
}
int FieldIndex(int colour) {
  return static_cast<int>(std::find(std::begin(kPegColours), std::end(kPegColours), colour) -
                          std::begin(kPegColours));
}

bool Filled(const board::Combination& c) {
  return std::none_of(c.begin(), c.end(), [](std::int16_t colour) { return colour == 0; });
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::uint64_t HeapInUse() {
#if defined(KOLORIX_SOAK_ASAN)
  return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
  return mallinfo2().uordblks;
#else
  return 0;  // unknown here: the growth check then always holds
#endif
}

Player::Player(SoakDevice& device, Limits limits)
    : device_(device), limits_(limits), random_(limits.seed), startSeconds_(WallSeconds()) {}

// ---- Input -------------------------------------------------------------------------------

void Player::Send(platform::ScriptedInput input) {
  queue_.push_back({.kind = Action::kInput, .input = std::move(input)});
}

void Player::Click(int x, int y, int buttons) {
  Send({.kind = platform::ScriptedInput::kMove, .x = x, .y = y});
  Hold(buttons);
  Hold(0);
}

void Player::Hold(int buttons) {
  Send({.kind = platform::ScriptedInput::kButtons, .buttons = buttons});
  queue_.push_back({.kind = Action::kWaitReads, .reads = kReadsPerPass});
}

void Player::ClickInBox(int left, int top, int right, int bottom, int buttons) {
  Click(left + Below(right - left + 1), top + Below(bottom - top + 1), buttons);
}

void Player::Type(const std::string& keys) {
  Send({.kind = platform::ScriptedInput::kKeys, .keys = keys});
}

// Runs the actions that are due; false while one is still waiting.
bool Player::RunQueue() {
  while (!queue_.empty()) {
    const Action& action = queue_.front();
    switch (action.kind) {
      case Action::kInput:
        platform::ApplyInput(device_, action.input);
        break;
      case Action::kWaitReads:
        if (!Waited(device_.MouseReads(), action.reads)) return false;
        break;
      case Action::kWaitKeyTests:
        if (!Waited(device_.KeyTests(), action.reads)) return false;
        break;
    }
    queue_.pop_front();
  }
  return true;
}

// Whether `count` has gone `more` beyond where it stood when this wait began.
bool Player::Waited(std::uint64_t count, std::uint64_t more) {
  if (!waiting_) {
    waiting_ = true;
    readsTarget_ = count + more;
  }
  if (count < readsTarget_) return false;
  waiting_ = false;
  lastProgressMs_ = device_.NowMs();
  return true;
}

void Player::OnTick(std::uint64_t nowMs) {
  if (nowMs - lastProgressMs_ > kStuckMs) {
    throw Stuck{"no mouse read for " + std::to_string(kStuckMs / 1000) +
                " s of virtual time after game " + std::to_string(completeGames_)};
  }
  if (RunQueue() && !quitSent_) Decide();
}

// ---- Decisions ---------------------------------------------------------------------------

void Player::Decide() {
  switch (place_) {
    case Place::intro:
      ClickInBox(200, 200, 440, 300);  // any left press ends the intro
      place_ = Place::instructions;
      break;
    case Place::instructions:
      ClickInBox(kWeiter.left, kWeiter.top, kWeiter.right, kWeiter.bottom);
      place_ = Place::board;
      newGamePending_ = true;
      break;
    case Place::window:
      ClickInBox(kWindowOk.left, kWindowOk.top, kWindowOk.right, kWindowOk.bottom);
      place_ = Place::board;
      break;
    case Place::board:
      DecideOnBoard();
      break;
  }
}

void Player::DecideOnBoard() {
  const board::GameState& state = board::ProgramState();
  if (trainerWon_) {
    // A won trainer game starts the next game at once; its board is gone already.
    trainerWon_ = false;
    ++tally_.trainerWon;
    ++completeGames_;
    CheckDirectory();
    CheckHeap();
  }
  if (newGamePending_) CheckNewGame();
  if (!expectedName_.empty()) CheckNameEntered();
  if (state.gameOver == 1 && !gameCounted_) AfterGame();
  if (Done()) {
    ClickInBox(kEnde.left, kEnde.top, kEnde.right, kEnde.bottom);
    quitSent_ = true;
    return;
  }
  if (state.gameOver == 1) {
    if (Chance(8)) return OpenHallOfFame();
    if (Chance(4)) return ClickInBox(kInfo.left, kInfo.top, kInfo.right, kInfo.bottom);
    return StartNewGame();
  }
  if (Chance(8)) return PlayRandomExtra();
  PlayGuess();
}

// "Neu", "Trainer" or the other level button; a level button only answers before the first
// scored attempt, and a click it ignores is legal input too.
void Player::StartNewGame() {
  const board::GameState& state = board::ProgramState();
  const int choice = Below(100);
  Box box = kNeu;
  if (choice >= 80)
    box = state.level == 1 ? kLevelII : kLevelI;
  else if (choice >= 68)
    box = kTrainer;
  const bool starts = choice < 80 || state.attempt <= 1;
  if (starts && !gameCounted_) {
    // An abandoned game is not counted, but its board must agree with its state as well.
    for (const std::string& problem : CheckBoard(state)) Problem("left game: " + problem);
    ++tally_.left;
  }
  ClickInBox(box.left, box.top, box.right, box.bottom);
  newGamePending_ = newGamePending_ || starts;
}

void Player::PlayRandomExtra() {
  const board::GameState& state = board::ProgramState();
  const int choice = Below(100);
  const int hole = Below(4);
  if (choice < 20) return OpenHallOfFame();
  if (choice < 35) return ClickInBox(kInfo.left, kInfo.top, kInfo.right, kInfo.bottom);
  if (choice < 42) return StartNewGame();
  if (choice < 65) {
    const Box field = ColourField(Below(6));
    return ClickInBox(field.left, field.top, field.right, field.bottom);
  }
  // A hole of the current row: the right button takes a peg out, the left puts one in.
  const int buttons = choice < 88 ? 2 : 1;
  ClickInBox(state.rowX - 9, board::kHoleY[hole] - 9, state.rowX + 9, board::kHoleY[hole] + 9,
             buttons);
}

board::Combination Player::PlanGuess() {
  const board::GameState& state = board::ProgramState();
  if (Chance(10)) return state.hiddenCombination;  // a lucky guess, so games are won too
  board::Combination plan{};
  const bool keepToTheRule = Chance(90);
  do {
    std::vector<int> colours(std::begin(kPegColours), std::end(kPegColours));
    for (std::int16_t& colour : plan) {
      const int pick = Below(static_cast<int>(colours.size()));
      colour = static_cast<std::int16_t>(colours[pick]);
      if (state.level == 1 && keepToTheRule) colours.erase(colours.begin() + pick);
    }
  } while (keepToTheRule && rules::RejectionLines(state.level, plan).has_value());
  return plan;
}

void Player::PlayGuess() {
  const board::GameState& state = board::ProgramState();
  if (plannedAttempt_ != state.attempt) {
    plan_ = PlanGuess();
    plannedAttempt_ = state.attempt;
  }
  if (Filled(state.guess)) return PressOk();
  for (int hole = 0; hole < 4; ++hole) {
    if (state.guess[hole] == plan_[hole]) continue;
    if (state.selectedColour != plan_[hole]) {
      const Box field = ColourField(FieldIndex(plan_[hole]));
      return ClickInBox(field.left, field.top, field.right, field.bottom);
    }
    const int y = board::kHoleY[hole];
    return ClickInBox(state.rowX - 9, y - 9, state.rowX + 9, y + 9);
  }
}

// The outcome is known before the press, so a name can be typed for the entry that follows
// a qualifying win: the name entry reads keys only, never the mouse.
void Player::PressOk() {
  const board::GameState& state = board::ProgramState();
  const bool rejected = rules::RejectionLines(state.level, state.guess).has_value();
  const bool won = !rejected && state.guess == state.hiddenCombination;
  plannedAttempt_ = 0;  // the next guess is planned afresh, also after a rejection
  lastOkWon_ = won;
  std::string name;
  if (won && state.trainerMode == 1) {
    trainerWon_ = true;
    newGamePending_ = true;
  } else if (won && halloffame::Table()[9].attempts >= state.attempt) {
    name = RandomName();
    ++tally_.names;
    expectedAttempts_ = state.attempt;
    expectedLevel_ = state.level;
  }
  Send({.kind = platform::ScriptedInput::kMove,
        .x = kOk.left + Below(kOk.right - kOk.left + 1),
        .y = kOk.top + Below(kOk.bottom - kOk.top + 1)});
  Hold(1);
  Send({.kind = platform::ScriptedInput::kButtons, .buttons = 0});
  if (!name.empty()) {
    // The prompt drops the keys already waiting (its first key test); the name comes once
    // the entry itself reads the keyboard.
    queue_.push_back({.kind = Action::kWaitKeyTests, .reads = kKeyTestsBeforeTyping});
    Type(name);
  }
  queue_.push_back({.kind = Action::kWaitReads, .reads = kReadsPerPass});
}

// Now and then with neither heap nor disk: the message comes instead, and the board checks
// that follow see that the board was left as it was.
void Player::OpenHallOfFame() {
  const int room = Below(100);
  if (room < 10) {
    device_.ReportFreeSpace(0, 0);
  } else if (room < 64) {
    device_.ReportFreeSpace(0, kPlenty);  // the pictures go to WIN*.TMP files
  } else {
    device_.ReportFreeSpace(kPlenty, kPlenty);
  }
  ClickInBox(kFames.left, kFames.top, kFames.right, kFames.bottom);
  place_ = Place::window;
  ++tally_.windows;
}

// Keys for the name entry: name characters, Backspace, characters a name may not hold,
// keys without a character, Enter before the first character; then Enter. The name the
// entry must arrive at is worked out alongside.
std::string Player::RandomName() {
  static const std::string kNameCharacters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "
      "!?-\x81\x84\x8E\x94\x99\x9A\xE1";
  static const std::string kOthers = ".,#*+/\t\x1B\x9B\xDB\x15";
  std::string keys, name;
  const int steps = 1 + Below(26);
  for (int i = 0; i < steps; ++i) {
    const int choice = Below(100);
    if (choice < 8) {
      keys += '\b';
      if (!name.empty()) name.pop_back();
    } else if (choice < 15) {
      keys += kOthers[Below(static_cast<int>(kOthers.size()))];
    } else if (choice < 20) {
      keys += '\0';
      keys += static_cast<char>(59 + Below(25));  // F1 to F10, cursor and editing keys
    } else if (choice < 24 && name.empty()) {
      keys += '\r';  // ignored while the name is empty
    } else {
      const char c = kNameCharacters[Below(static_cast<int>(kNameCharacters.size()))];
      keys += c;
      if (name.size() < 21) name += c;
    }
  }
  if (name.empty()) {
    keys += 'X';
    name = "X";
  }
  expectedName_ = name;
  return keys + '\r';
}

// ---- Checks ------------------------------------------------------------------------------

void Player::AfterGame() {
  const board::GameState& state = board::ProgramState();
  for (const std::string& problem : CheckBoard(state)) Problem(problem);
  for (const std::string& problem : fixedParts_.Compare()) Problem(problem);
  CheckDirectory();
  ++(lastOkWon_ ? tally_.won : tally_.lost);
  ++completeGames_;
  gameCounted_ = true;
  CheckHeap();
}

void Player::CheckNewGame() {
  newGamePending_ = false;
  gameCounted_ = false;
  const board::GameState& state = board::ProgramState();
  if (state.attempt != 1 || state.gameOver != 0 || state.guess != board::Combination{}) {
    Problem("a new game did not start afresh");
  }
  for (const std::string& problem : CheckBoard(state)) Problem("new game: " + problem);
  if (!fixedParts_.Taken()) fixedParts_.Take();
  for (const std::string& problem : fixedParts_.Compare()) Problem("new game: " + problem);
}

void Player::CheckNameEntered() {
  const auto& table = halloffame::Table();
  const bool found = std::any_of(table.begin(), table.end(), [&](const auto& entry) {
    return entry.name == expectedName_ && entry.attempts == expectedAttempts_ &&
           entry.level == expectedLevel_;
  });
  if (!found) Problem("the Hall of Fame lacks the entry just made for \"" + expectedName_ + "\"");
  expectedName_.clear();
}

void Player::CheckDirectory() {
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    const bool windowFile =
        name.size() == 12 && name.rfind("WIN", 0) == 0 && name.compare(8, 4, ".TMP") == 0;
    // A save's own temporary file: "Fames.wdh.", its process and number, ".tmp".
    const bool saveFile = name.rfind("Fames.wdh.", 0) == 0 && name.size() > 14 &&
                          name.compare(name.size() - 4, 4, ".tmp") == 0;
    if (windowFile || saveFile) Problem("temporary file left: " + name);
  }
}

void Player::CheckHeap() {
  const std::uint64_t inUse = HeapInUse();
  heapAtEnd_ = inUse;
  if (completeGames_ <= kWarmUpGames) {
    heapAtWarmUp_ = std::max(heapAtWarmUp_, inUse);
  } else if (inUse > heapAtWarmUp_ + kHeapSlack && !heapGrew_) {
    heapGrew_ = true;
    Problem("the heap grew from " + std::to_string(heapAtWarmUp_) + " to " + std::to_string(inUse) +
            " bytes");
  }
}

// The first few problems also leave the screen as it was, for a look afterwards.
void Player::Problem(const std::string& what) {
  problems_.push_back("game " + std::to_string(completeGames_ + 1) + ": " + what);
  if (problems_.size() <= kShotsKept) {
    const std::string shot = "problem-" + std::to_string(problems_.size()) + ".png";
    platform::WritePng(platform::PathOf(shot), platform::Screen(), platform::ColourTableRgb());
    problems_.back() += " (" + shot + ")";
  }
  if (problems_.size() <= kProblemsPrinted) std::fprintf(stderr, "%s\n", problems_.back().c_str());
}

bool Player::Done() const {
  if (limits_.games != 0 && completeGames_ >= limits_.games) return true;
  return limits_.seconds > 0 && WallSeconds() - startSeconds_ >= limits_.seconds;
}

}  // namespace soak
