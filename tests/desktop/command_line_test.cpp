// The game binary started without a display, as a terminal or a launcher would start it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the game in the current directory with only the given environment (so no display),
// and end of input on stdin.
Outcome RunGame(const std::vector<std::string>& arguments, const std::string& environment) {
  std::string command = "env -i " + environment + " " + KOLORIX_GAME;
  for (const std::string& argument : arguments) command += " " + Quoted(argument);
  command += " </dev/null >../out 2>../err";
  const int raw = std::system(command.c_str());
  Outcome outcome;
  if (raw != -1 && WIFEXITED(raw)) outcome.status = WEXITSTATUS(raw);
  outcome.out = testsupport::FileText("../out");
  outcome.err = testsupport::FileText("../err");
  return outcome;
}

std::vector<std::string> Names(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    names.push_back(fs::relative(entry.path(), directory).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kDashes(78, '-');
const std::string kUsage = "Usage: kolorix [--window] [--data-dir DIR | --user-data]";

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories("run/home");
    fs::current_path("run");
    std::ofstream("a-file") << "not a directory";
    // Root may write anywhere whatever the bits say, but not into /proc.
    readOnly_ = ::geteuid() == 0 ? "/proc/1" : (scratch_.path() / "read-only").string();
    if (::geteuid() != 0) {
      fs::create_directory(readOnly_);
      fs::permissions(readOnly_, fs::perms::owner_read | fs::perms::owner_exec);
    }
  }
  testsupport::ScratchDirectory scratch_;
  std::string readOnly_;
};

TEST_F(CommandLineTest, ExitStatusAndFirstLinePrinted) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string firstOut;  // first line on stdout
    std::string firstErr;  // first line on stderr
  };
  const std::vector<Case> cases = {
      {{"--help"}, 0, kUsage, ""},
      {{"--version"}, 0, "Kolorix 1.1", ""},
      {{"--window", "--version"}, 0, "Kolorix 1.1", ""},
      {{"--full"}, 2, "", "kolorix: unknown option '--full'"},
      {{"Fames.wdh"}, 2, "", "kolorix: unexpected argument 'Fames.wdh'"},
      {{"--data-dir"}, 2, "", "kolorix: option '--data-dir' needs a directory"},
      {{"--data-dir="}, 2, "", "kolorix: option '--data-dir' needs a directory"},
      // Only the hardware message: no line of a library's before it.
      {{}, 1, kDashes, ""},
      {{"--window"}, 1, kDashes, ""},
      {{"--data-dir", "new/sub"}, 1, kDashes, ""},
      {{"--data-dir=new/sub"}, 1, kDashes, ""},
      {{"--data-dir", "a-file"}, 1, "", "kolorix: the data directory 'a-file' is not a directory"},
      {{"--data-dir", "a-file/sub"},
       1,
       "",
       "kolorix: cannot create the data directory 'a-file/sub': Not a directory"},
      {{"--data-dir", readOnly_},
       1,
       "",
       "kolorix: cannot write in the data directory '" + readOnly_ + "': "},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += " " + argument;
    SCOPED_TRACE("kolorix" + shown);
    const Outcome outcome = RunGame(c.arguments, "HOME=" + fs::absolute("home").string());
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(FirstLine(outcome.out), c.firstOut);
    EXPECT_EQ(FirstLine(outcome.err).substr(0, c.firstErr.size()), c.firstErr);
    if (c.firstErr.empty()) {
      EXPECT_EQ(outcome.err, "");
    }
    if (c.status == 2) {
      EXPECT_NE(outcome.err.find(kUsage), std::string::npos);
    }
  }
  EXPECT_TRUE(fs::is_directory("new/sub"));
  // The hardware check comes before the Hall of Fame is read: no file anywhere.
  EXPECT_EQ(Names("."), (std::vector<std::string>{"a-file", "home", "new", "new/sub"}));
}

TEST_F(CommandLineTest, HelpNamesEveryOptionAndTheExitStatus) {
  const Outcome outcome = RunGame({"--help"}, "");
  for (const char* word : {"--window", "--data-dir DIR", "--user-data", "--help", "--version",
                           "Exit status", "Fames.wdh"}) {
    EXPECT_NE(outcome.out.find(word), std::string::npos) << word;
  }
}

TEST_F(CommandLineTest, UserDataFollowsTheBaseDirectoryRules) {
  const std::string home = fs::absolute("home").string();
  const std::string dataHome = fs::absolute("data-home").string();
  struct Case {
    std::string environment;
    std::string created;  // relative to the current directory; empty: none
    int status;
  };
  const std::vector<Case> cases = {
      {"HOME=" + home, "home/.local/share/kolorix", 1},
      {"HOME=" + home + " XDG_DATA_HOME=" + dataHome, "data-home/kolorix", 1},
      // A relative XDG_DATA_HOME is not valid and is ignored.
      {"HOME=" + home + " XDG_DATA_HOME=relative", "home/.local/share/kolorix", 1},
      {"", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment);
    fs::remove_all("home/.local");
    fs::remove_all("data-home");
    const Outcome outcome = RunGame({"--user-data"}, c.environment);
    EXPECT_EQ(outcome.status, c.status);
    if (c.created.empty()) {
      EXPECT_EQ(FirstLine(outcome.err), "kolorix: no user data directory: HOME is not set");
    } else {
      EXPECT_EQ(FirstLine(outcome.out), kDashes);
      EXPECT_TRUE(fs::is_directory(c.created));
    }
    EXPECT_FALSE(fs::exists("relative"));
  }
}

}  // namespace
