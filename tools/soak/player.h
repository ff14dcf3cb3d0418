// A random but legal player, driven from the headless device's tick hook. It clicks colour
// fields, holes, "O.K.", "Neu", the level and trainer buttons, "Fames" and "Info", types
// names, and after every game checks the screen, the directory and the heap.
//
// Every press is held until the program has read the mouse a full pass of times, and the
// next action waits as long after the release, so no click falls into a pause of the
// program and the player always decides from the state the program is really in.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "board/game_state.h"
#include "board_check.h"
#include "platform/headless/scripted_input.h"
#include "soak_device.h"

namespace soak {

struct Limits {
  std::uint64_t games = 0;  // complete games to play; 0 for no limit
  double seconds = 0;       // wall-clock time to play for; 0 for no limit
  std::uint64_t seed = 0;
};

// Thrown from the tick hook when the program stopped answering: a press it never read,
// a name entry it never left.
struct Stuck {
  std::string what;
};

class Player {
 public:
  Player(SoakDevice& device, Limits limits);

  void OnTick(std::uint64_t nowMs);

  std::uint64_t CompleteGames() const { return completeGames_; }
  const std::vector<std::string>& Problems() const { return problems_; }
  std::uint64_t HeapAtWarmUp() const { return heapAtWarmUp_; }
  std::uint64_t HeapAtEnd() const { return heapAtEnd_; }
  bool QuitSent() const { return quitSent_; }
  // What the games came to, for the summary.
  struct Tally {
    std::uint64_t lost = 0, won = 0, trainerWon = 0, names = 0, windows = 0, left = 0;
  };
  const Tally& Counts() const { return tally_; }

 private:
  struct Action {
    enum Kind { kInput, kWaitReads, kWaitKeyTests } kind;
    platform::ScriptedInput input = {};
    std::uint64_t reads = 0;  // mouse reads or key tests to wait for
  };
  enum class Place { intro, instructions, board, window };

  // Input.
  void Click(int x, int y, int buttons = 1);
  void ClickInBox(int left, int top, int right, int bottom, int buttons = 1);
  void Type(const std::string& keys);
  void Hold(int buttons);  // press (or release) and wait a pass
  void Send(platform::ScriptedInput input);
  bool RunQueue();
  bool Waited(std::uint64_t count, std::uint64_t more);

  // Decisions, made whenever the last action is complete.
  void Decide();
  void DecideOnBoard();
  void StartNewGame();
  void PlayRandomExtra();
  void PlayGuess();
  void PressOk();
  void OpenHallOfFame();
  std::string RandomName();
  board::Combination PlanGuess();

  // Checks.
  void AfterGame();
  void CheckNewGame();
  void CheckNameEntered();
  void CheckDirectory();
  void CheckHeap();
  void Problem(const std::string& what);
  bool Done() const;

  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
  bool Chance(int percent) { return Below(1000) < percent * 10; }

  SoakDevice& device_;
  Limits limits_;
  std::mt19937_64 random_;
  double startSeconds_;
  std::deque<Action> queue_;
  std::uint64_t readsTarget_ = 0;
  bool waiting_ = false;
  std::uint64_t lastProgressMs_ = 0;

  Place place_ = Place::intro;
  bool newGamePending_ = false;
  bool gameCounted_ = false;
  bool quitSent_ = false;
  bool trainerWon_ = false;
  bool lastOkWon_ = false;
  bool heapGrew_ = false;
  int plannedAttempt_ = 0;
  board::Combination plan_{};
  std::string expectedName_;
  std::int16_t expectedAttempts_ = 0, expectedLevel_ = 0;

  std::uint64_t completeGames_ = 0;
  std::uint64_t heapAtWarmUp_ = 0, heapAtEnd_ = 0;
  std::vector<std::string> problems_;
  Tally tally_;
  FixedParts fixedParts_;
};

// Bytes of heap in use now, as the allocator (or the address sanitizer's) reports it.
std::uint64_t HeapInUse();

}  // namespace soak
