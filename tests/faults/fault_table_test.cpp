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
#include <sys/resource.h>
#include <sys/stat.h>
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
#include <vector>

#include "platform/device.h"
#include "platform/graphics.h"
#include "platform/headless/headless_device.h"
#include "platform/input.h"
#include "platform/record_file_faults.h"
#include "platform/services.h"
#include "shell/program.h"
#include "support/scratch_directory.h"
#include "support/screen_text.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

constexpr const char* kFames = "Fames.wdh";
// A save's own temporary file: "Fames.wdh.", its process and a number, ".tmp".
bool IsOurTemporary(const std::string& name) {
  return name.rfind("Fames.wdh.", 0) == 0 && name.size() > 14 &&
         name.compare(name.size() - 4, 4, ".tmp") == 0;
}
constexpr uid_t kNobody = 65534;

// Set in the child of the kill case: renaming the saved table over "Fames.wdh" kills the
// process instead, at the last moment before the old table would be replaced.
bool killAtRename = false;

}  // namespace

// Every rename of the process passes through here (the standard library's too), so the
// kill lands exactly between the written temporary file and the rename.
extern "C" int rename(const char* from, const char* to) noexcept {
  if (killAtRename && std::strcmp(to, kFames) == 0) ::kill(::getpid(), SIGKILL);
  return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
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

// The headless device telling the program's mouse reads, so each press is held until the
// program has read it, however long the program pauses before it looks.
class CountingDevice : public platform::HeadlessDevice {
 public:
  using HeadlessDevice::HeadlessDevice;
  std::uint64_t Reads() const { return platform::Input().MouseReads(); }
};

class Script {
 public:
  explicit Script(CountingDevice& device) : device_(device) {}

  void Do(std::function<void()> action) { steps_.push_back({std::move(action), 0}); }
  // A pass of the main loop reads the mouse about fifteen times.
  void WaitAPass() { steps_.push_back({nullptr, 25}); }
  void Click(int x, int y) {
    Do([this, x, y] { device_.SetMouse(x, y, 1); });
    WaitAPass();
    Do([this, x, y] { device_.SetMouse(x, y, 0); });
    WaitAPass();
  }

  void OnTick() {
    for (; next_ < steps_.size(); ++next_) {
      Step& step = steps_[next_];
      if (step.action) {
        step.action();
        continue;
      }
      if (target_ == 0) target_ = device_.Reads() + step.reads;
      if (device_.Reads() < target_) return;
      target_ = 0;
    }
    // The script is over and the program still runs: it did not reach its end.
    if (++ticksAfterTheEnd_ > 60'000) throw platform::InputExhausted{};
  }

 private:
  struct Step {
    std::function<void()> action;
    std::uint64_t reads;
  };
  CountingDevice& device_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::uint64_t target_ = 0;
  std::uint64_t ticksAfterTheEnd_ = 0;
};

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
  platform::HeadlessDevice::Config config;
  config.freeHeap = 0;
  config.freeDisk = 1'000'000'000;
  auto owned = std::make_unique<CountingDevice>(config);
  CountingDevice& device = *owned;
  platform::InstallDevice(std::move(owned));
  platform::ResetDrawingState();
  Script script(device);
  script.Click(320, 240);  // the intro
  script.Click(40, 14);    // "Weiter"
  script.Do(arming.window);
  script.Click(40, 77);  // "Fames"
  script.Do([&] { LookAtTheWindow(report); });
  script.Click(300, 405);  // the window's "O.K.", or any press for the no-room message
  script.Do([] { platform::testing::ClearRecordFileFaults(); });
  script.Do(arming.save);
  script.Click(600, 14);  // "ENDE !"
  device.SetTickHook([&](std::uint64_t) { script.OnTick(); });
  try {
    report.ended = shell::RunProgram() == 0;
  } catch (const platform::InputExhausted&) {
    report.ended = false;
  }
  CountFileTones(device, report);
  return report;
}

bool DropPrivileges() {
  if (::geteuid() != 0) return true;
  for (const auto& entry : fs::recursive_directory_iterator(".")) {
    if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return false;
  }
  return ::chown(".", kNobody, kNobody) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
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
};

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
     {.window = [] { platform::testing::FailWritesAfter(0); }},
     false,
     Window::noRoom,
     Fames::replaced},
    {"WindowDiskFullAtALaterWrite",
     Nothing,
     {.window = [] { platform::testing::FailWritesAfter(kWindowRows / 2); }},
     false,
     Window::noRoom,
     Fames::replaced},
    {"WindowDiskFullWhileHiding",
     Nothing,
     {.window = [] { platform::testing::FailWritesAfter(kWindowRows + 50); }},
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
     {.window = [] { platform::testing::FailCloses(true); }},
     false,
     Window::noRoom,
     Fames::replaced},
    {"WindowFileCannotBeCreated",
     Nothing,
     {.window = [] { platform::testing::FailOpens(true); }},
     false,
     Window::noRoom,
     Fames::replaced},
    {"WindowNameTakenByAFile",
     [] { WriteFile("WIN00002.TMP", "someone else's"); },
     {},
     false,
     Window::noRoom,
     Fames::replaced},
    {"WindowNameTakenByALink",
     [] {
       WriteFile("victim", "keep me");
       fs::create_symlink("victim", "WIN00002.TMP");
     },
     {},
     false,
     Window::noRoom,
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
     {.save = [] { platform::testing::FailWritesAfter(0); }},
     false,
     Window::shown,
     Fames::kept},
    {"SaveDiskFullAtALaterWrite",
     Nothing,
     {.save = [] { platform::testing::FailWritesAfter(6); }},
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
     {.save = [] { platform::testing::FailCloses(true); }},
     false,
     Window::shown,
     Fames::kept},
    {"SaveCannotCreateTheTemporaryFile",
     Nothing,
     {.save = [] { platform::testing::FailOpens(true); }},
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
  EXPECT_EQ(ListDirectory(), Expected(before, c.fames));
}

INSTANTIATE_TEST_SUITE_P(Files, FaultTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.title); });

}  // namespace
