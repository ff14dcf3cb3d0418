// Every file-system call of one game with a win, failing, killed or stopped one at a time.
// The game: start-up (the load), "Fames" with the window's pictures in files, a game won at
// the first attempt, the name entry (the save right after it) and "ENDE !" (the end save);
// once as it is and once with the directory refusing new files, so that the table is
// rewritten in place. First a run without faults lists the calls; then each call in turn
// fails with each error once and for good, kills the game, or stops it while a second game
// plays and saves. After every run a third game starts and ends, and then:
// - "Fames.wdh" is a whole table, the only file in the directory (no temporary file of a
//   game outlives the next start);
// - every result the rules keep is in it exactly once, and every entry of the old table that
//   no new result pushed out is still there, in its order.
// A result may be missing only where the fault never lets go, or where the game was killed
// before it could save it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/game_state.h"
#include "file_call_faults.h"
#include "support/scratch_directory.h"
#include "support/scripted_game.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Script;

constexpr const char* kFames = "Fames.wdh";
constexpr int kRecordSize = 258;

std::string Record(const std::string& name, int attempts) {
  std::string record(kRecordSize, '\0');
  record[0] = static_cast<char>(name.size());
  std::copy(name.begin(), name.end(), record.begin() + 1);
  record[256] = static_cast<char>(attempts);
  record[257] = 1;
  return record;
}

// Ten results, the best with one attempt, so every new result of one attempt goes on top.
std::vector<std::string> OldNames() {
  std::vector<std::string> names;
  for (int slot = 1; slot <= 10; ++slot) names.push_back("Alt" + std::to_string(slot));
  return names;
}

void WriteOldTable() {
  std::string table;
  int slot = 0;
  for (const std::string& name : OldNames()) table += Record(name, ++slot);
  std::ofstream(kFames, std::ios::binary) << table;
}

struct Scenario {
  const char* title;
  // Faults that hold for the whole game, before any call is counted.
  std::function<void()> arrange;
};

const Scenario kScenarios[] = {
    {"ordinary", [] {}},
    // The directory refuses the temporary file; the table's own file may be written.
    {"inPlace", [] { filecalls::FailEveryCall("open temporary", EACCES); }},
};

// What a game does besides winning: before the win, and as the name prompt shows.
struct GameHooks {
  std::function<bool()> mayWin = [] { return true; };
  std::function<void()> atThePrompt = [] {};
};

// A game won at the first attempt, named `name`, then "ENDE !"; with `window`, "Fames" first,
// with the window's pictures in files.
bool PlayAndWin(const std::string& name, bool window, const GameHooks& hooks = {}) {
  testsupport::CountingDevice& device = testsupport::InstallCountingDevice(!window);
  Script script(device);
  script.Click(320, 240);  // the intro
  script.Click(40, 14);    // "Weiter"
  if (window) {
    script.Click(40, 77);    // "Fames"
    script.Click(300, 405);  // the window's "O.K.", or any press for its no-room message
  }
  script.WaitUntil(hooks.mayWin);
  testsupport::WinUpToTheNamePrompt(script, device);
  script.Do([&device, &hooks, name] {
    hooks.atThePrompt();
    for (const char key : name + "\r") device.PushKey(static_cast<std::uint8_t>(key));
  });
  script.WaitUntil([] { return board::ProgramState().gameOver == 1; });
  script.Click(600, 14);  // "ENDE !"
  return testsupport::RunScripted(device, script);
}

bool PlayWithTheWindow(const char* name) {
  return PlayAndWin(name, true);
}

// A game that only starts and ends.
bool StartAndEnd() {
  testsupport::CountingDevice& device = testsupport::InstallCountingDevice(true);
  Script script(device);
  script.Click(320, 240);
  script.Click(40, 14);
  script.Click(600, 14);
  return testsupport::RunScripted(device, script);
}

// A child process running `game`; it never outlives a hang by long.
template <typename Game>
pid_t Start(Game game) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(30);
    ::_exit(game() ? 0 : 1);
  }
  return pid;
}

using testsupport::EndOf;

// The calls of one game without faults.
std::vector<std::string> CallsOf(const Scenario& scenario, const fs::path& list) {
  const pid_t pid = Start([&] {
    testsupport::ScratchDirectory dir;
    WriteOldTable();
    scenario.arrange();
    filecalls::Watch();
    const bool ok = PlayWithTheWindow("Anna");
    std::vector<std::string> calls = filecalls::CallsSeen();
    filecalls::Watch({.point = -1});  // the list's own file is not one of the game's
    std::ofstream out(list);
    for (const std::string& call : calls) out << call << '\n';
    return ok;
  });
  EXPECT_EQ(EndOf(pid), "ok");
  std::vector<std::string> calls;
  std::ifstream in(list);
  for (std::string line; std::getline(in, line);) calls.push_back(line);
  return calls;
}

// A long run of the same call on the same file (a picture's rows, a table's records) is
// tried at its first, second and last call; the others in between fail the same way.
std::vector<long> PointsToTry(const std::vector<std::string>& calls) {
  std::vector<long> points;
  for (std::size_t start = 0; start < calls.size();) {
    std::size_t end = start;
    while (end < calls.size() && calls[end] == calls[start]) ++end;
    for (std::size_t i = start; i < end; ++i) {
      if (i - start < 2 || i + 1 == end) points.push_back(static_cast<long>(i));
    }
    start = end;
  }
  return points;
}

struct Trial {
  const Scenario* scenario;
  filecalls::Fault fault;
  std::string call;
};

std::string Describe(const Trial& trial) {
  const filecalls::Fault& f = trial.fault;
  std::string what = f.action == filecalls::Action::kill   ? "kill"
                     : f.action == filecalls::Action::stop ? "stop while another game saves"
                                                           : std::strerror(f.error);
  if (f.action == filecalls::Action::fail) what += f.persistent ? " for good" : " once";
  return std::string(trial.scenario->title) + ", call " + std::to_string(f.point) + " (" +
         trial.call + "): " + what;
}

// What the table must keep after a run.
struct Expected {
  bool mayLoseA = false;  // the fault never let go, or the game was killed
  bool bPlayed = false;
  std::string table = kFames;            // through a link, the file it points to
  std::vector<std::string> others = {};  // what else the directory holds, sorted
};

std::vector<std::string> NamesInTable(const std::string& table) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at + kRecordSize <= table.size(); at += kRecordSize) {
    names.push_back(table.substr(at + 1, static_cast<unsigned char>(table[at])));
  }
  return names;
}

// What is wrong with the directory after the run and the next start; empty when nothing.
std::string CheckTheTable(const Expected& expected) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(".")) {
    entries.push_back(entry.path().filename().string());
  }
  std::sort(entries.begin(), entries.end());
  std::vector<std::string> allowed = expected.others;
  allowed.push_back(kFames);
  std::sort(allowed.begin(), allowed.end());
  if (entries != allowed) {
    std::string listing;
    for (const std::string& e : entries) listing += " " + e;
    return "the directory holds" + listing;
  }
  const std::string table = testsupport::FileText(expected.table);
  if (table.size() != 10 * kRecordSize) return "the table has " + std::to_string(table.size());
  const std::vector<std::string> names = NamesInTable(table);
  std::multiset<std::string> results;
  std::size_t newOnes = 0;
  while (newOnes < names.size() && (names[newOnes] == "Anna" || names[newOnes] == "Bert")) {
    results.insert(names[newOnes++]);
  }
  std::string listing;
  for (const std::string& n : names) listing += " " + n;
  if (results.count("Anna") > 1 || results.count("Bert") > 1) return "twice:" + listing;
  if (results.count("Anna") == 0 && !expected.mayLoseA) return "Anna lost:" + listing;
  if (results.count("Bert") == 0 && expected.bPlayed) return "Bert lost:" + listing;
  const std::vector<std::string> old = OldNames();
  if (!std::equal(names.begin() + static_cast<long>(newOnes), names.end(), old.begin())) {
    return "old results lost:" + listing;
  }
  return {};
}

// Game A, started by `startA`: when it stops itself, a second game plays and saves meanwhile.
// Then a third game starts and ends. How A ended, or what went wrong around it.
std::string RunAround(pid_t a, Expected& expected) {
  int status = 0;
  if (::waitpid(a, &status, WUNTRACED) != a) return "lost the game";
  std::string endOfA;
  if (WIFSTOPPED(status)) {
    const std::string endOfB = EndOf(Start([] { return PlayAndWin("Bert", false); }));
    if (endOfB != "ok") return "the second game ended: " + endOfB;
    expected.bPlayed = true;
    ::kill(a, SIGCONT);
    endOfA = EndOf(a);
  } else if (WIFEXITED(status)) {
    endOfA = WEXITSTATUS(status) == 0 ? "ok" : "exit 1";
  } else {
    endOfA = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? "killed" : "signal";
  }
  const std::string endOfC = EndOf(Start(StartAndEnd));
  if (endOfC != "ok") return "the next start ended: " + endOfC;
  return endOfA;
}

// One trial in a directory of its own, in a process of its own: the verdict, empty when
// every invariant held.
std::string RunTrial(const Trial& trial) {
  testsupport::ScratchDirectory dir;
  WriteOldTable();
  const pid_t a = ::fork();
  if (a == 0) {
    ::alarm(30);
    trial.scenario->arrange();
    filecalls::Watch(trial.fault);
    ::_exit(PlayWithTheWindow("Anna") ? 0 : 1);
  }
  const bool killed = trial.fault.action == filecalls::Action::kill;
  Expected expected{.mayLoseA = killed || trial.fault.persistent};
  const std::string endOfA = RunAround(a, expected);
  if (endOfA != (killed ? "killed" : "ok")) return "the game ended: " + endOfA;
  return CheckTheTable(expected);
}

std::vector<Trial> AllTrials(const fs::path& scratch) {
  constexpr int kErrors[] = {EIO, ENOSPC, EINTR, EACCES, ESTALE};
  std::vector<Trial> trials;
  for (const Scenario& scenario : kScenarios) {
    const std::vector<std::string> calls = CallsOf(scenario, scratch / "calls.txt");
    EXPECT_FALSE(calls.empty()) << scenario.title;
    for (const long point : PointsToTry(calls)) {
      const std::string& call = calls[static_cast<std::size_t>(point)];
      for (const int error : kErrors) {
        for (const bool persistent : {false, true}) {
          trials.push_back({&scenario, {point, filecalls::Action::fail, error, persistent}, call});
        }
      }
      trials.push_back({&scenario, {point, filecalls::Action::kill, 0, false}, call});
      trials.push_back({&scenario, {point, filecalls::Action::stop, 0, false}, call});
    }
  }
  return trials;
}

// Runs the trials a few at a time (most of a stopped game's trial is waiting for its lock)
// and gives the verdict of each that failed.
std::vector<std::string> RunAll(const std::vector<Trial>& trials) {
  constexpr std::size_t kAtOnce = 12;
  struct Running {
    pid_t pid;
    int pipe;
    std::size_t trial;
  };
  std::vector<Running> running;
  std::vector<std::string> failures;
  auto collect = [&](const Running& r, int status) {
    char verdict[512] = {};
    const ssize_t got = ::read(r.pipe, verdict, sizeof verdict - 1);
    ::close(r.pipe);
    if (got < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      failures.push_back(Describe(trials[r.trial]) + ": the trial did not end well");
    } else if (got > 0) {
      failures.push_back(Describe(trials[r.trial]) + ": " +
                         std::string(verdict, static_cast<std::size_t>(got)));
    }
  };
  for (std::size_t next = 0; next < trials.size() || !running.empty();) {
    if (next < trials.size() && running.size() < kAtOnce) {
      int ends[2];
      if (::pipe(ends) != 0) return {"no pipe"};
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(ends[0]);
        const std::string verdict = RunTrial(trials[next]);
        const bool sent = ::write(ends[1], verdict.data(), verdict.size()) ==
                          static_cast<ssize_t>(verdict.size());
        ::_exit(sent ? 0 : 1);
      }
      ::close(ends[1]);
      running.push_back({pid, ends[0], next++});
      continue;
    }
    // Whichever trial ends first; a verdict is short enough to wait in its pipe.
    int status = 0;
    const pid_t ended = ::waitpid(-1, &status, 0);
    const auto found = std::find_if(running.begin(), running.end(),
                                    [ended](const Running& r) { return r.pid == ended; });
    if (found == running.end()) continue;
    collect(*found, status);
    running.erase(found);
  }
  return failures;
}

TEST(SavePath, EveryFaultAtEveryCallKeepsEveryResult) {
  testsupport::ScratchDirectory scratch;
  std::vector<Trial> trials = AllTrials(scratch.path());
  // KOLORIX_TRIALS="inPlace, call 12" runs only the trials whose description holds the text.
  if (const char* only = std::getenv("KOLORIX_TRIALS")) {
    std::erase_if(trials,
                  [only](const Trial& t) { return Describe(t).find(only) == std::string::npos; });
  }
  std::printf("Trying %zu fault points\n", trials.size());
  std::fflush(stdout);
  std::set<std::string> kinds;
  for (const Trial& trial : trials) kinds.insert(trial.call);
  const std::vector<std::string> failures = RunAll(trials);
  std::printf("Fault points tried: %zu (%zu kinds of call)\n", trials.size(), kinds.size());
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
}

// ---- The faults that lost results, one row each -------------------------------------------
// Each row is one way the save lost, tore or doubled results, run as a whole game (the window,
// a win, the name, "ENDE !") with the fault armed where it struck.

using filecalls::Action;
using filecalls::Fault;

struct ClassCase {
  const char* title;
  std::function<void()> arrange = [] {};    // in the directory, the old table already there
  std::function<void()> inTheGame = [] {};  // in the game's process, before it starts
  std::function<void(int)> atThePrompt = [](int) {};
  int tries = 1;                 // runs, each told its number
  bool secondGameFirst = false;  // another game saves after this one loaded, before it saves
  Expected expected = {};
};

void InPlace() {
  filecalls::FailEveryCall("open temporary", EACCES);
}
void Arm(const char* kind, Fault fault, int skip = 0) {
  filecalls::ArmAtKind(kind, fault, skip);
}
constexpr Fault kEioOnce{.error = EIO};
constexpr Fault kEioForGood{.error = EIO, .persistent = true};

const ClassCase kClassCases[] = {
    {.title = "ReadFailsOnceInTheSaveAfterTheName",
     .atThePrompt = [](int) { Arm("read Fames.wdh", kEioOnce); }},
    {.title = "ReadFailsForGoodFromTheNameOn",
     .atThePrompt = [](int) { Arm("read Fames.wdh", kEioForGood); },
     .expected = {.mayLoseA = true}},
    {.title = "InPlaceWriteFailsAtALaterRecord",
     .inTheGame = InPlace,
     .atThePrompt = [](int) { Arm("write Fames.wdh", {.error = ENOSPC}, 3); }},
    {.title = "InPlaceKilledBetweenRecords",
     .inTheGame = InPlace,
     .atThePrompt = [](int) { Arm("write Fames.wdh", {.action = Action::kill}, 3); },
     .expected = {.mayLoseA = true}},
    {.title = "InPlaceClosesFailAfterTheData",
     .inTheGame = InPlace,
     .atThePrompt = [](int) { Arm("close Fames.wdh", kEioForGood); },
     .expected = {.mayLoseA = true}},
    {.title = "OpenFailsWithAStaleHandleAfterAnotherGameSaved",
     .atThePrompt = [](int) { Arm("open Fames.wdh", {.error = ESTALE}); },
     .secondGameFirst = true,
     .expected = {.bPlayed = true}},
    {.title = "LookAtASymbolicLinkFails",
     .arrange =
         [] {
           fs::rename(kFames, "real");
           fs::create_symlink("real", kFames);
         },
     // Each look at the link in the save after the name, one at a time.
     .atThePrompt = [](int look) { Arm("lstat Fames.wdh", kEioOnce, look); },
     .tries = 12,
     .expected = {.table = "real", .others = {"real"}}},
    {.title = "StoppedWhileHoldingTheLock",
     .atThePrompt = [](int) { Arm("rename Fames.wdh", {.action = Action::stop}); }},
    {.title = "KilledWhileWritingAPicture",
     .inTheGame = [] { Arm("write WIN*.TMP", {.action = Action::kill}, 200); },
     .expected = {.mayLoseA = true}},
};

void PrintTo(const ClassCase& c, std::ostream* os) {
  *os << c.title;
}

class SaveFaults : public ::testing::TestWithParam<ClassCase> {};

// One run of a row, in its own directory: what went wrong, empty when nothing.
std::string RunClassCase(const ClassCase& c, int attempt) {
  testsupport::ScratchDirectory dir;
  WriteOldTable();
  c.arrange();
  const pid_t a = ::fork();
  if (a == 0) {
    ::alarm(30);
    c.inTheGame();
    const GameHooks hooks{[&c] { return !c.secondGameFirst || fs::exists("go"); },
                          [&c, attempt] { c.atThePrompt(attempt); }};
    ::_exit(PlayAndWin("Anna", true, hooks) ? 0 : 1);
  }
  if (c.secondGameFirst) {
    ::usleep(300'000);  // A is past its load
    const std::string endOfB = EndOf(Start([] { return PlayAndWin("Bert", false); }));
    if (endOfB != "ok") return "the second game ended: " + endOfB;
    std::ofstream("go").flush();
  }
  Expected expected = c.expected;
  const std::string endOfA = RunAround(a, expected);
  fs::remove("go");
  if (endOfA != "ok" && !(expected.mayLoseA && endOfA == "killed")) return "the game: " + endOfA;
  if (fs::exists("real") && !fs::is_symlink(kFames)) return "the link became a file";
  return CheckTheTable(expected);
}

TEST_P(SaveFaults, EveryResultIsKeptOnceAndTheTableStaysWhole) {
  const ClassCase& c = GetParam();
  for (int attempt = 0; attempt < c.tries; ++attempt) {
    EXPECT_EQ(RunClassCase(c, attempt), "") << "run " << attempt;
  }
}

INSTANTIATE_TEST_SUITE_P(Classes, SaveFaults, ::testing::ValuesIn(kClassCases),
                         [](const auto& info) { return std::string(info.param.title); });

// A slow disk: every sync takes 300 ms, and four games save at about the same time, each
// waiting for the others' saves.
TEST(SlowDisk, FourGamesAtOnceKeepEveryResult) {
  testsupport::ScratchDirectory dir;
  WriteOldTable();
  const std::vector<std::string> players = {"Anna", "Bert", "Cleo", "Dora"};
  std::vector<pid_t> games;
  for (const std::string& name : players) {
    games.push_back(Start([name] {
      filecalls::DelayEverySync(300);
      return PlayAndWin(name, false);
    }));
  }
  for (const pid_t game : games) EXPECT_EQ(EndOf(game), "ok");
  const std::vector<std::string> names = NamesInTable(testsupport::FileText(kFames));
  ASSERT_EQ(names.size(), 10u);
  const std::multiset<std::string> newOnes(names.begin(), names.begin() + 4);
  EXPECT_EQ(newOnes, std::multiset<std::string>(players.begin(), players.end()));
  EXPECT_TRUE(std::equal(names.begin() + 4, names.end(), OldNames().begin()));
}

}  // namespace
