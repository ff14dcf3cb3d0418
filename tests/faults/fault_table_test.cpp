// Faults around the two files the program writes, the WIN*.TMP pictures beneath the Hall of
// Fame window and "Fames.wdh" at the end, as one table. Every case runs the whole program
// in a child process: start-up, "Fames" (its pictures in files), the window's "O.K.", then
// "ENDE !". A fault is armed as "Fames" or "ENDE !" is pressed. Afterwards:
// - the run went on to its regular end (or was killed, where the case kills it);
// - the window was shown, or its no-room message was;
// - the 1000 Hz tones are the game's: 10 ms when the table cannot be loaded, 100 ms when
//   it cannot be saved;
// - the directory holds exactly what it held before, with "Fames.wdh" byte-identical or
//   replaced by the table played, and no temporary file of ours.
//
// The unit tests of the two files (tests/halloffame/file_test.cpp, tests/ui/
// popup_window_test.cpp) cover the same faults one call at a time; these cases add the whole
// run, the real write error of a file size limit and the real kill before the rename.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/game_state.h"
#include "platform/device.h"
#include "platform/files/file_system.h"
#include "platform/graphics/graphics.h"
#include "platform/headless/headless_device.h"
#include "platform/input.h"
#include "platform/services.h"
#include "shell/program.h"
#include "support/failing_files.h"
#include "support/scratch_directory.h"
#include "support/screen_text.h"
#include "support/scripted_game.h"
#include "support/users.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

constexpr const char* kFames = "Fames.wdh";
// A save's own temporary file: "Fames.wdh.", its process and a number, ".tmp".
bool IsOurTemporary(const std::string& name) {
  return name.rfind("Fames.wdh.", 0) == 0 && name.size() > 14 &&
         name.compare(name.size() - 4, 4, ".tmp") == 0;
}
using testsupport::kNobody;

// Set in the child of the kill case: renaming the saved table over "Fames.wdh" kills the
// process instead, at the last moment before the old table would be replaced.
bool killAtRename = false;
// Set in a child of the racing case: the save stops itself right before its rename, while
// it holds the lock, until the test lets it go on.
bool stopAtRename = false;

}  // namespace

// Every rename of the process passes through here (the standard library's too, and the save's
// swap), so the kill lands exactly between the written temporary file and the rename.
namespace {
void BeforeRenamingTo(const char* to) {
  if (killAtRename && std::strcmp(to, kFames) == 0) ::kill(::getpid(), SIGKILL);
  if (stopAtRename && std::strcmp(to, kFames) == 0) {
    stopAtRename = false;  // once
    ::raise(SIGSTOP);
  }
}
}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
  BeforeRenamingTo(to);
  return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

extern "C" int renameat2(int fromDirectory, const char* from, int toDirectory, const char* to,
                         unsigned flags) noexcept {
  BeforeRenamingTo(to);
  return static_cast<int>(::syscall(SYS_renameat2, fromDirectory, from, toDirectory, to, flags));
}

namespace {

// ---- The old table and the directory ------------------------------------------------------

// Ten records with names that use the whole code page, and bytes after each name that a
// save replaces with zeros, so a replaced file is told from the old one.
Bytes Record(int slot, std::uint8_t filler) {
  const std::string name = "Spieler \x8E\x99\x9A\xE1 " + std::to_string(slot);
  Bytes record(258, static_cast<char>(filler));
  record[0] = static_cast<char>(name.size());
  std::copy(name.begin(), name.end(), record.begin() + 1);
  record[256] = static_cast<char>(slot);
  record[257] = static_cast<char>(1 + slot % 2);
  return record;
}
Bytes Table(std::uint8_t filler) {
  Bytes table;
  for (int slot = 1; slot <= 10; ++slot) table += Record(slot, filler);
  return table;
}
const Bytes kOldTable = Table(0xAA);
const Bytes kSavedTable = Table(0);

void WriteFile(const std::string& name, const Bytes& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// Each entry of the current directory: a file with its permission bits and bytes, a link
// with its target, or a directory.
using Listing = std::map<std::string, std::string>;
Listing ListDirectory() {
  Listing listing;
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    const fs::file_status status = fs::symlink_status(entry.path());
    if (fs::is_symlink(status)) {
      listing[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_directory(status)) {
      listing[name] = "directory";
    } else {
      char mode[16];
      std::snprintf(mode, sizeof mode, "%04o ", static_cast<unsigned>(status.permissions()));
      listing[name] = "file " + std::string(mode) + testsupport::FileText(entry.path());
    }
  }
  return listing;
}

// ---- One run of the program ---------------------------------------------------------------

using testsupport::CountingDevice;
using testsupport::InstallCountingDevice;
using testsupport::RunScripted;
using testsupport::Script;

// What the child saw, sent back through a pipe.
struct RunReport {
  bool privilegesDropped = true;
  bool ended = false;
  bool windowShown = false;
  bool noRoomMessage = false;
  int loadTones = 0;  // 1000 Hz, 10 ms
  int saveTones = 0;  // 1000 Hz, 100 ms
  int otherFileTones = 0;
};

struct Arming {
  std::function<void()> window = [] {};  // as "Fames" is pressed
  std::function<void()> save = [] {};    // as "ENDE !" is pressed
};

void LookAtTheWindow(RunReport& report) {
  const std::string message = testsupport::ReadLine(17, 378, 14, 15);
  report.noRoomMessage = message == "Nicht gen\x81gend";
  // The window's border, at its top left corner on the screen.
  const int corner = platform::Screen()[30 * platform::kScreenWidth + 150];
  report.windowShown = corner == 11 && !report.noRoomMessage;
}

void CountFileTones(const CountingDevice& device, RunReport& report) {
  for (const platform::ToneRecord& tone : device.Tones()) {
    if (tone.hertz != 1000) continue;
    if (tone.lengthMs == 10) {
      ++report.loadTones;
    } else if (tone.lengthMs == 100) {
      ++report.saveTones;
    } else {
      ++report.otherFileTones;
    }
  }
}

// The whole program, in the child: the window's pictures go to files (no heap to spare).
RunReport RunProgram(const Arming& arming) {
  RunReport report;
  CountingDevice& device = InstallCountingDevice(false);
  Script script(device);
  script.Click(320, 240);  // the intro
  script.Click(40, 14);    // "Weiter"
  script.Do(arming.window);
  script.Click(40, 77);  // "Fames"
  script.Do([&] { LookAtTheWindow(report); });
  script.Click(300, 405);  // the window's "O.K.", or any press for the no-room message
  script.Do([] { testsupport::ClearRecordFileFaults(); });
  script.Do(arming.save);
  script.Click(600, 14);  // "ENDE !"
  report.ended = RunScripted(device, script);
  CountFileTones(device, report);
  return report;
}

bool DropPrivileges() {
  if (::geteuid() != 0) return true;
  for (const auto& entry : fs::recursive_directory_iterator(".")) {
    if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return false;
  }
  return ::chown(".", kNobody, kNobody) == 0 && testsupport::BecomeUser(kNobody);
}

enum class ChildEnd { report, killed, failed };

// Forks; the child optionally gives up root, runs the program and reports.
ChildEnd RunInChild(const Arming& arming, bool unprivileged, bool killBeforeRename,
                    RunReport& report) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return ChildEnd::failed;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeEnds[0]);
    RunReport child;
    child.privilegesDropped = !unprivileged || DropPrivileges();
    if (child.privilegesDropped) {
      killAtRename = killBeforeRename;
      child = RunProgram(arming);
    }
    const bool sent = ::write(pipeEnds[1], &child, sizeof child) == sizeof child;
    ::_exit(sent ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  const bool received = ::read(pipeEnds[0], &report, sizeof report) == sizeof report;
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return ChildEnd::killed;
  return received && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildEnd::report
                                                                   : ChildEnd::failed;
}

// ---- The table ----------------------------------------------------------------------------

enum class Window { shown, noRoom };
enum class Fames { kept, replaced };
// Whether loading sounds its tone; a write-protected file opens for root.
enum class LoadTone { no, yes, whenPermissionBitsBind };

struct FaultCase {
  const char* title;
  std::function<void()> arrange;  // in the test directory, the old table already there
  Arming arming;
  bool unprivileged;
  Window window;
  Fames fames;
  LoadTone loadTone = LoadTone::no;
  bool killedBeforeRename = false;
  std::vector<std::string> removedAtStart = {};  // left by killed runs, cleared at start
};

// A game ended while its Hall of Fame window is open with its pictures in files, by
// `end` from the window's wait; the exit status of its process.
int EndAGameWithItsWindowOpen(void (*end)()) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    CountingDevice& device = InstallCountingDevice(false);
    Script script(device);
    script.Click(320, 240);  // the intro
    script.Click(40, 14);    // "Weiter"
    script.Click(40, 77);    // "Fames"
    script.Do(end);
    RunScripted(device, script);
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

void KillAGameWithItsWindowOpen() {
  const int status = EndAGameWithItsWindowOpen([] { ::kill(::getpid(), SIGKILL); });
  ASSERT_TRUE(WIFSIGNALED(status)) << "the game was killed";
  ASSERT_TRUE(fs::exists("WIN00002.TMP")) << "with the board's picture in its file";
}

// A running game's picture: held the way the game holds its own.
platform::FileHold liveGamesPicture;

void LimitFileSize(rlim_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of killing us
  const rlimit limit{bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

void Nothing() {}
void Protect(const char* name) {
  fs::permissions(name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// The window's pictures are 401 rows of one record each; the contents are saved on hiding,
// after the background.
constexpr long kWindowRows = 401;

const FaultCase kCases[] = {
    {"NothingGoesWrong", Nothing, {}, false, Window::shown, Fames::replaced},
    // The WIN*.TMP pictures.
    {"WindowDiskFullAtTheFirstWrite",
     Nothing,
     {.window = [] { testsupport::FailWritesAfter(0); }},
     false,
     Window::noRoom,
     Fames::replaced},
    {"WindowDiskFullAtALaterWrite",
     Nothing,
     {.window = [] { testsupport::FailWritesAfter(kWindowRows / 2); }},
     false,
     Window::noRoom,
     Fames::replaced},
    {"WindowDiskFullWhileHiding",
     Nothing,
     {.window = [] { testsupport::FailWritesAfter(kWindowRows + 50); }},
     false,
     Window::shown,
     Fames::replaced},
    {"WindowWriteErrorAtTheFileSizeLimit",
     Nothing,
     {.window = [] { LimitFileSize(20'000); }},
     false,
     Window::noRoom,
     Fames::replaced},
    {"WindowCloseError",
     Nothing,
     {.window = [] { testsupport::FailCloses(true); }},
     false,
     Window::noRoom,
     Fames::replaced},
    {"WindowFileCannotBeCreated",
     Nothing,
     {.window = [] { testsupport::FailOpens(true); }},
     false,
     Window::noRoom,
     Fames::replaced},
    // A taken name is passed over for the next free number and never touched.
    {"WindowNameTakenByAFile",
     [] { WriteFile("WIN00002.TMP", "someone else's"); },
     {},
     false,
     Window::shown,
     Fames::replaced},
    {"WindowNameTakenByALink",
     [] {
       WriteFile("victim", "keep me");
       fs::create_symlink("victim", "WIN00002.TMP");
     },
     {},
     false,
     Window::shown,
     Fames::replaced},
    {"WindowFileOfAKilledRun",
     KillAGameWithItsWindowOpen,
     {},
     false,
     Window::shown,
     Fames::replaced,
     LoadTone::no,
     false,
     {"WIN00002.TMP"}},
    {"WindowFileOfARunningGame",
     [] {
       KillAGameWithItsWindowOpen();
       liveGamesPicture.Take("WIN00002.TMP");
     },
     {},
     false,
     Window::shown,
     Fames::replaced},
    {"ContentsNameTaken",
     [] { WriteFile("WIN00001.TMP", "someone else's"); },
     {},
     false,
     Window::shown,
     Fames::replaced},
    // "Fames.wdh".
    {"SaveDiskFullAtTheFirstWrite",
     Nothing,
     {.save = [] { testsupport::FailWritesAfter(0); }},
     false,
     Window::shown,
     Fames::kept},
    {"SaveWriteErrorAtTheFileSizeLimit",
     Nothing,
     {.save = [] { LimitFileSize(1000); }},
     false,
     Window::shown,
     Fames::kept},
    {"SaveCloseError",
     Nothing,
     {.save = [] { testsupport::FailCloses(true); }},
     false,
     Window::shown,
     Fames::kept},
    {"SaveCannotCreateTheTemporaryFile",
     Nothing,
     {.save = [] { testsupport::FailOpens(true); }},
     false,
     Window::shown,
     Fames::kept},
    {"KilledBetweenWritingAndRenaming",
     Nothing,
     {},
     false,
     Window::shown,
     Fames::kept,
     LoadTone::no,
     true},
    {"WriteProtectedHallOfFame",
     [] { Protect(kFames); },
     {},
     false,
     Window::shown,
     Fames::kept,
     LoadTone::whenPermissionBitsBind},
    {"WriteProtectedHallOfFameUnprivileged",
     [] { Protect(kFames); },
     {},
     true,
     Window::shown,
     Fames::kept,
     LoadTone::yes},
    {"DirectoryPlantedUnderTheOldTemporaryName",
     [] { fs::create_directories("Fames.wdh.tmp/inside"); },
     {},
     false,
     Window::shown,
     Fames::replaced},
    {"SymbolicLinkInItsPlace",
     [] {
       fs::rename(kFames, "real");
       fs::create_symlink("real", kFames);
     },
     {},
     false,
     Window::shown,
     Fames::replaced},
    // Both files.
    {"ReadOnlyDirectory",
     [] {
       fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
     },
     {},
     true,
     Window::noRoom,
     Fames::replaced},  // rewritten in place: the file itself may be written
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.title;
}

class FaultTable : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override { WriteFile(kFames, kOldTable); }

  // The listing the run must leave: the one before, with the table replaced if it was to be.
  static Listing Expected(const Listing& before, Fames fames) {
    Listing expected = before;
    if (fames == Fames::replaced) {
      // Through a link, the file it points to is replaced and the link stays.
      const std::string link = "link to ";
      std::string file = kFames;
      if (before.at(kFames).rfind(link, 0) == 0) file = before.at(kFames).substr(link.size());
      const std::string& old = before.at(file);
      expected[file] = old.substr(0, old.size() - kOldTable.size()) + kSavedTable;
    }
    return expected;
  }

  testsupport::ScratchDirectory dir_;
};

TEST_P(FaultTable, TheRunGoesOnAndNoTableIsLost) {
  const FaultCase& c = GetParam();
  c.arrange();
  const Listing before = ListDirectory();
  RunReport report;
  const ChildEnd end = RunInChild(c.arming, c.unprivileged, c.killedBeforeRename, report);
  if (end == ChildEnd::report && !report.privilegesDropped) {
    GTEST_SKIP() << "cannot switch to user " << kNobody
                 << ", so the permission bits would not bind";
  }

  if (c.killedBeforeRename) {
    ASSERT_EQ(end, ChildEnd::killed) << "the save must have been killed before its rename";
    // The old table is whole; only our temporary file may be left, and the next run's save
    // must neither trip over it nor leave it.
    Listing afterKill = ListDirectory();
    const auto left =
        std::erase_if(afterKill, [](const auto& e) { return IsOurTemporary(e.first); });
    EXPECT_EQ(left, 1u) << "the kill came before the rename";
    EXPECT_EQ(afterKill, before);
    const ChildEnd next = RunInChild({}, false, false, report);
    ASSERT_EQ(next, ChildEnd::report);
    EXPECT_TRUE(report.ended);
    EXPECT_EQ(report.saveTones, 0);
    EXPECT_EQ(ListDirectory(), Expected(before, Fames::replaced));
    return;
  }

  ASSERT_EQ(end, ChildEnd::report) << "the child crashed or could not report";
  EXPECT_TRUE(report.ended) << "the program did not go on to its regular end";
  EXPECT_EQ(report.windowShown, c.window == Window::shown);
  EXPECT_EQ(report.noRoomMessage, c.window == Window::noRoom);
  const bool bitsBind = c.unprivileged || ::geteuid() != 0;
  const bool loadTone =
      c.loadTone == LoadTone::yes || (c.loadTone == LoadTone::whenPermissionBitsBind && bitsBind);
  EXPECT_EQ(report.loadTones, loadTone ? 1 : 0) << "the 10 ms tone of a table that cannot load";
  EXPECT_EQ(report.saveTones, c.fames == Fames::kept ? 1 : 0)
      << "the 100 ms tone of a table that cannot be saved";
  EXPECT_EQ(report.otherFileTones, 0);
  // Byte-identical or replaced, and nothing of ours left beside it.
  Listing expected = Expected(before, c.fames);
  for (const std::string& name : c.removedAtStart) expected.erase(name);
  EXPECT_EQ(ListDirectory(), expected);
  liveGamesPicture.Release();
}

INSTANTIATE_TEST_SUITE_P(Files, FaultTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.title); });

// ---- Results that must never be lost ------------------------------------------------------
// Each case wins games in one or two child processes and enters names; afterwards the file
// (through a link, the file it points to) is whole and holds every result that was
// entered, whatever ended the run or stood in the way.

constexpr int kUsersGroup = 100;

enum class NameEnd {
  enter,             // the name and Enter, then "ENDE !"
  killedAfterIt,     // the name and Enter, then the process is killed
  quitWhileTyping,   // the keys typed so far, then the window's close button
  urgentWhileTyping  // the keys typed so far, then the device's urgent end (display lost)
};

struct Player {
  std::string keys = {};  // typed at the name prompt
  NameEnd end = NameEnd::enter;
  uid_t user = 0;  // 0: stays root
  std::vector<gid_t> groups = {};
  mode_t umask = 022;
  bool stopAtRename = false;
  std::string waitFor = {};  // a file that must exist before the game is won
};

bool BecomeUser(const Player& player) {
  return player.user == 0 || testsupport::BecomeUser(player.user, player.groups);
}

// The whole program: the intro, then a game won at the first attempt with the hidden
// combination read from the game's state, the name entry, and the end the player asks for.
bool PlayAndWin(const Player& player) {
  CountingDevice& device = InstallCountingDevice(true);
  Script script(device);
  script.Click(320, 240);  // the intro
  script.Click(40, 14);    // "Weiter"
  if (!player.waitFor.empty()) {
    script.WaitUntil([&] { return fs::exists(player.waitFor); });
  }
  testsupport::WinUpToTheNamePrompt(script, device);
  script.Do([&] {
    for (const char key : player.keys) device.PushKey(static_cast<std::uint8_t>(key));
    const bool typing =
        player.end == NameEnd::quitWhileTyping || player.end == NameEnd::urgentWhileTyping;
    if (!typing) device.PushKey('\r');
  });
  const std::string name = player.keys;
  switch (player.end) {
    case NameEnd::enter:
      script.WaitUntil([] { return board::ProgramState().gameOver == 1; });
      script.Click(600, 14);  // "ENDE !"
      break;
    case NameEnd::killedAfterIt:
      script.WaitUntil([] { return board::ProgramState().gameOver == 1; });
      script.Do([] { ::kill(::getpid(), SIGKILL); });
      break;
    case NameEnd::quitWhileTyping:
      script.WaitUntil([name] { return board::ProgramState().playerName == name; });
      script.Do([&] { device.RequestQuit(); });
      break;
    case NameEnd::urgentWhileTyping:
      script.WaitUntil([name] { return board::ProgramState().playerName == name; });
      script.Do([] { platform::EndUrgently(); });
      break;
  }
  return RunScripted(device, script);
}

pid_t StartPlayer(const Player& player) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::umask(player.umask);
    stopAtRename = player.stopAtRename;
    const bool ok = BecomeUser(player) && PlayAndWin(player);
    ::_exit(ok ? 0 : 1);
  }
  return pid;
}

using testsupport::EndOf;

struct KeptCase {
  const char* title;
  std::function<void()> arrange;   // in the test directory, the old table already there
  std::vector<Player> players;     // one after the other
  std::vector<std::string> names;  // the names the file must hold afterwards
  const char* file = kFames;       // where the table ends up
  std::function<void()> check = [] {};
  bool oldTableBelow = true;  // the old table follows the new results
};

std::vector<std::string> NamesIn(const Bytes& table) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at + 258 <= table.size(); at += 258) {
    names.push_back(table.substr(at + 1, static_cast<unsigned char>(table[at])));
  }
  return names;
}

std::string ModeOf(const char* name) {
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o",
                static_cast<unsigned>(fs::status(name).permissions() & fs::perms::mask));
  return mode;
}

// A game that hangs while it holds the lock on the table's directory.
std::unique_ptr<platform::DirectoryLock> hungGamesLock;

void ShareWithTheGroup() {
  ASSERT_EQ(::chown(kFames, 0, kUsersGroup), 0);
  fs::permissions(kFames, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read);
  ASSERT_EQ(::chown(".", 0, kUsersGroup), 0);
  fs::permissions(".", fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read |
                           fs::perms::others_exec);
}

const KeptCase kKeptCases[] = {
    {"NameEnteredThenEnde", [] {}, {{.keys = "Anna"}}, {"Anna"}},
    {"KilledAfterTheNameEntry", [] {}, {{.keys = "Bert", .end = NameEnd::killedAfterIt}}, {"Bert"}},
    {"QuitWhileTypingTheName", [] {}, {{.keys = "Ca", .end = NameEnd::quitWhileTyping}}, {"Ca"}},
    {"DisplayLostWhileTypingTheName",
     [] {},
     {{.keys = "Dirk", .end = NameEnd::urgentWhileTyping}},
     {"Dirk"}},
    {"QuitBeforeAnyLetter", [] {}, {{.keys = "", .end = NameEnd::quitWhileTyping}}, {"Ohne Namen"}},
    {"TwoGamesOneAfterTheOther", [] {}, {{.keys = "Dora"}, {.keys = "Emil"}}, {"Emil", "Dora"}},
    {"SymbolicLinkIntoAnotherDirectory",
     [] {
       fs::create_directory("elsewhere");
       fs::rename(kFames, "elsewhere/real");
       fs::create_symlink("elsewhere/real", kFames);
     },
     {{.keys = "Fritz"}},
     {"Fritz"},
     "elsewhere/real",
     [] {
       EXPECT_TRUE(fs::is_symlink(kFames));
       EXPECT_EQ(testsupport::NamesStartingWith("Fames"), std::vector<std::string>{kFames});
       EXPECT_EQ(std::distance(fs::directory_iterator("elsewhere"), fs::directory_iterator()), 1);
     }},
    {"WritableFileInAReadOnlyDirectory",
     [] {
       ASSERT_EQ(::chown(kFames, kNobody, kNobody), 0);
       fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
     },
     {{.keys = "Gerd", .user = kNobody}},
     {"Gerd"}},
    {"TableSharedByAGroup",
     ShareWithTheGroup,
     {{.keys = "Hanna", .user = 1001, .groups = {kUsersGroup}},
      {.keys = "Ida", .user = 1002, .groups = {kUsersGroup}}},
     {"Ida", "Hanna"},
     kFames,
     [] {
       EXPECT_EQ(ModeOf(kFames), "0664");
       struct stat info {};
       ASSERT_EQ(::stat(kFames, &info), 0);
       EXPECT_EQ(info.st_gid, static_cast<gid_t>(kUsersGroup));
     }},
    // Each load and save waits about a second for the lock, then goes on without it.
    {"LockHeldByAHungGame",
     [] {
       hungGamesLock = std::make_unique<platform::DirectoryLock>(".", 0);
       ASSERT_TRUE(hungGamesLock->Held());
     },
     {{.keys = "Lena"}},
     {"Lena"}},
    {"NewFileUnderAStrictUmask",
     [] { fs::remove(kFames); },
     {{.keys = "Jan", .umask = 077}},
     {"Jan"},
     kFames,
     [] { EXPECT_EQ(ModeOf(kFames), "0600"); },
     false},
};

void PrintTo(const KeptCase& c, std::ostream* os) {
  *os << c.title;
}

class ResultsKept : public ::testing::TestWithParam<KeptCase> {
 protected:
  void SetUp() override { WriteFile(kFames, kOldTable); }

  static void ExpectKept(const char* file, const std::vector<std::string>& names,
                         bool oldTableBelow) {
    const Bytes table = testsupport::FileText(file);
    ASSERT_EQ(table.size(), 2580u) << "the file is whole";
    const std::vector<std::string> inFile = NamesIn(table);
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(inFile[i], names[i]) << "slot " << i + 1;
    }
    // The old table follows, moved down by the new results.
    for (std::size_t i = names.size(); oldTableBelow && i < 10; ++i) {
      EXPECT_EQ(inFile[i], NamesIn(kOldTable)[i - names.size()]) << "slot " << i + 1;
    }
    for (const std::string& name : testsupport::NamesStartingWith("")) {
      EXPECT_FALSE(IsOurTemporary(name)) << name;
    }
  }

  testsupport::ScratchDirectory dir_;
};

TEST_P(ResultsKept, EveryResultEnteredIsInTheWholeFile) {
  const KeptCase& c = GetParam();
  // Other users' games, and files handed to them, need root (or to be that user already).
  const bool otherUsers = std::any_of(c.players.begin(), c.players.end(), [](const Player& player) {
    return player.user != 0 && player.user != ::geteuid();
  });
  if (otherUsers && ::geteuid() != 0) {
    GTEST_SKIP() << "only root can give files to other users and play as them";
  }
  c.arrange();
  for (const Player& player : c.players) {
    const std::string end = EndOf(StartPlayer(player));
    EXPECT_EQ(end, player.end == NameEnd::killedAfterIt ? "killed" : "ok");
  }
  hungGamesLock.reset();
  ExpectKept(c.file, c.names, c.oldTableBelow);
  c.check();
}

INSTANTIATE_TEST_SUITE_P(Games, ResultsKept, ::testing::ValuesIn(kKeptCases),
                         [](const auto& info) { return std::string(info.param.title); });

// Game B has loaded the table before game A saves; A then stops right before its rename,
// holding the lock, while B saves its own result. B waits for the lock, reads the file
// again and inserts its result into A's table.
TEST(ResultsKeptRacing, TwoGamesSavingAtOnceKeepBothResults) {
  testsupport::ScratchDirectory dir;
  WriteFile(kFames, kOldTable);
  const pid_t b = StartPlayer({.keys = "Berta", .waitFor = "go"});
  ::usleep(200'000);  // B is past its start-up and its load
  const pid_t a = StartPlayer({.keys = "Anton", .stopAtRename = true});
  int status = 0;
  ASSERT_EQ(::waitpid(a, &status, WUNTRACED), a);
  ASSERT_TRUE(WIFSTOPPED(status)) << "A stops at its rename";
  WriteFile("go", "");
  ::usleep(400'000);  // B reaches its save and waits for A's lock
  ::kill(a, SIGCONT);
  EXPECT_EQ(EndOf(a), "ok");
  EXPECT_EQ(EndOf(b), "ok");
  fs::remove("go");
  const std::vector<std::string> names = NamesIn(testsupport::FileText(kFames));
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names[0], "Berta");
  EXPECT_EQ(names[1], "Anton");
  EXPECT_EQ(names[2], NamesIn(kOldTable)[0]);
}

// The display lost with the window open: the urgent end keeps the table and removes the
// window's picture files, which no destructor will.
TEST(ResultsKeptUrgently, TheWindowsFilesGoAndTheTableIsSaved) {
  testsupport::ScratchDirectory dir;
  WriteFile(kFames, kOldTable);
  const int status = EndAGameWithItsWindowOpen([] { platform::EndUrgently(); });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(testsupport::NamesStartingWith(""), std::vector<std::string>{kFames});
  EXPECT_EQ(testsupport::FileText(kFames), kSavedTable);
}

// A disk so full that no temporary file can be written: the table, which already has its
// blocks, is rewritten in place.
TEST(ResultsKeptOnAFullDisk, TheTableIsRewrittenInPlace) {
  testsupport::ScratchDirectory dir;
  fs::create_directory("disk");
  if (::mount("tmpfs", "disk", "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(errno);
  }
  {
    WriteFile("disk/Fames.wdh", kOldTable);
    std::ofstream filler("disk/filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::_exit(::chdir("disk") == 0 && PlayAndWin({.keys = "Karl"}) ? 0 : 1);
  }
  EXPECT_EQ(EndOf(pid), "ok");
  const std::vector<std::string> names = NamesIn(testsupport::FileText("disk/Fames.wdh"));
  ::umount("disk");
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names[0], "Karl");
}

}  // namespace
