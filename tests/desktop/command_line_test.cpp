// The game binary started without a display, as a terminal or a launcher would start it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// No display at all, or SDL's offscreen one: a display that works but that nobody sees.
const std::string kOffscreen = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy";
// Put in front of the game's command: it ends the game with SIGTERM once it is up.
const std::string kEndWhenShown = KOLORIX_SOURCE_DIR "/tests/desktop/end_when_shown.sh";

// Runs the game in the current directory with only the given environment, and end of input
// on stdin. `before` goes in front of the game's command (such as a timeout), `out` is where
// its standard output goes.
Outcome RunGame(const std::vector<std::string>& arguments, const std::string& environment,
                const std::string& before = "", const std::string& out = "../out") {
  std::string command = "env -i " + environment + " " + before + " " + KOLORIX_GAME;
  for (const std::string& argument : arguments) command += " " + Quoted(argument);
  command += " </dev/null >" + out + " 2>../err";
  std::ofstream("../out", std::ios::trunc).close();
  const int raw = std::system(command.c_str());
  Outcome outcome;
  if (raw != -1 && WIFEXITED(raw)) outcome.status = WEXITSTATUS(raw);
  outcome.out = testsupport::FileText("../out");
  outcome.err = testsupport::FileText("../err");
  return outcome;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// Columns of a UTF-8 line: one for each character.
std::size_t Columns(const std::string& line) {
  return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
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
const std::string kUsage =
    "Usage: kolorix [--window] [--scale=fit|whole] [--data-dir DIR | --user-data]";
const std::string kExclusive = "kolorix: options '--data-dir' and '--user-data' exclude each other";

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

// Without a display: the options are read, and nothing is made before the display is known
// to work.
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
      {{"-"}, 2, "", "kolorix: unknown option '-'"},
      {{"Fames.wdh"}, 2, "", "kolorix: unexpected argument 'Fames.wdh'"},
      {{"--", "--window"}, 2, "", "kolorix: unexpected argument '--window'"},
      {{"--", "--help"}, 2, "", "kolorix: unexpected argument '--help'"},
      {{"--data-dir"}, 2, "", "kolorix: option '--data-dir' needs a directory"},
      {{"--data-dir="}, 2, "", "kolorix: option '--data-dir' needs a directory"},
      {{"--data-dir", "d", "--user-data"}, 2, "", kExclusive},
      {{"--user-data", "--data-dir=d"}, 2, "", kExclusive},
      {{"--user-data", "--window", "--data-dir", "d"}, 2, "", kExclusive},
      {{"--scale"}, 2, "", "kolorix: option '--scale' needs 'fit' or 'whole'"},
      {{"--scale=big"}, 2, "", "kolorix: option '--scale' needs 'fit' or 'whole'"},
      {{"--scales=fit"}, 2, "", "kolorix: unknown option '--scales=fit'"},
      // Only the hardware message: no line of a library's before it.
      {{}, 1, kDashes, ""},
      {{"--"}, 1, kDashes, ""},
      {{"--window", "--"}, 1, kDashes, ""},
      {{"--window"}, 1, kDashes, ""},
      {{"--data-dir", "new/sub"}, 1, kDashes, ""},
      {{"--data-dir=new/sub"}, 1, kDashes, ""},
      {{"--data-dir", "a-file"}, 1, kDashes, ""},
      {{"--user-data"}, 1, kDashes, ""},
      {{"--user-data", "--user-data"}, 1, kDashes, ""},
      {{"--data-dir", "a", "--data-dir", "b"}, 1, kDashes, ""},
      {{"--scale=whole"}, 1, kDashes, ""},
      {{"--scale", "fit", "--window"}, 1, kDashes, ""},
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
  // The hardware check comes before the data directory and the Hall of Fame: no file
  // anywhere, not even the directory asked for.
  EXPECT_EQ(Names("."), (std::vector<std::string>{"a-file", "home"}));
}

// What a packager's tools read: help2man takes the options from --help and the COPYRIGHT
// section from --version; a terminal shows 79 columns without wrapping; a failed write is a
// failure.
TEST_F(CommandLineTest, HelpAndVersionAsTheToolsReadThem) {
  struct Case {
    std::string option;
    std::vector<std::string> lines;  // each is a whole line of the output
  };
  const std::vector<Case> cases = {
      {"--help",
       {kUsage, "  --window        start in a window instead of full-screen",
        "  --data-dir DIR  keep the Hall of Fame (Fames.wdh) and the temporary window",
        "  --user-data     keep them in $XDG_DATA_HOME/kolorix (~/.local/share/kolorix);",
        "  --help          show this help and exit",
        "Exit status: 0 after a regular end, 1 when the game cannot start, 2 for a",
        "Report bugs to: <maintainers@kolorix.org>"}},
      {"--version",
       {"Kolorix 1.1", "Copyright (C) 2026 the Kolorix developers",
        "License GPL-2.0-only: GNU GPL version 2",
        "This is free software: you are free to change and redistribute it.",
        "There is NO WARRANTY, to the extent permitted by law.",
        // The acknowledgements the Hershey licence asks to travel with the font data.
        "- The Hershey Fonts were originally created by Dr. A. V. Hershey while working",
        "  at the U. S. National Bureau of Standards.",
        "- The format of the Font data in this distribution was originally created by",
        "    James Hurt", "    Cognition, Inc.", "    900 Technology Park Drive",
        "    Billerica, MA 01821", "    (mit-eddie!ci-dandelion!hurt)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const Outcome outcome = RunGame({c.option}, "");
    EXPECT_EQ(outcome.status, 0);
    const std::vector<std::string> lines = Lines(outcome.out);
    for (const std::string& wanted : c.lines) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), wanted), lines.end()) << wanted;
    }
    for (const std::string& line : lines) EXPECT_LE(Columns(line), 79U) << line;
    const Outcome full = RunGame({c.option}, "", "", "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "kolorix: write error: No space left on device\n");
  }
}

// With a display there (SDL's offscreen one), the data directory is readied before anything
// is drawn; when it cannot be, the reason is given and the game does not start.
TEST_F(CommandLineTest, AnUnusableDataDirectoryEndsTheStartOnceTheDisplayWorks) {
  struct Case {
    std::vector<std::string> arguments;
    std::string environment;
    std::string firstErr;
  };
  const std::string home = "HOME=" + fs::absolute("home").string() + " ";
  const std::vector<Case> cases = {
      {{"--data-dir", "a-file"}, home, "kolorix: the data directory 'a-file' is not a directory"},
      {{"--data-dir", "a-file/sub"},
       home,
       "kolorix: cannot create the data directory 'a-file/sub': Not a directory"},
      {{"--data-dir", readOnly_},
       home,
       "kolorix: cannot write in the data directory '" + readOnly_ + "': "},
      {{"--user-data"}, "", "kolorix: no user data directory: HOME is not set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const Outcome outcome = RunGame(c.arguments, c.environment + kOffscreen);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(FirstLine(outcome.err).substr(0, c.firstErr.size()), c.firstErr);
  }
  EXPECT_EQ(Names("."), (std::vector<std::string>{"a-file", "home"}));
}

// The game plays in the user's data directory and saves its Hall of Fame there when asked
// to end (SIGTERM, like a closed session).
TEST_F(CommandLineTest, UserDataFollowsTheBaseDirectoryRules) {
  const std::string home = fs::absolute("home").string();
  const std::string dataHome = fs::absolute("data-home").string();
  struct Case {
    std::string environment;
    std::string created;  // relative to the current directory
  };
  const std::vector<Case> cases = {
      {"HOME=" + home, "home/.local/share/kolorix"},
      {"HOME=" + home + " XDG_DATA_HOME=" + dataHome, "data-home/kolorix"},
      // A relative XDG_DATA_HOME is not valid and is ignored.
      {"HOME=" + home + " XDG_DATA_HOME=relative", "home/.local/share/kolorix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment);
    fs::remove_all("home/.local");
    fs::remove_all("data-home");
    const Outcome outcome =
        RunGame({"--user-data"}, c.environment + " " + kOffscreen, kEndWhenShown);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(fs::file_size(c.created + "/Fames.wdh"), 2580U);
    EXPECT_FALSE(fs::exists("relative"));
    EXPECT_FALSE(fs::exists("Fames.wdh"));
  }
}

// The scaling asked for is remembered in the data directory for the starts without one; the
// picture rectangle on SDL's 1024 x 768 offscreen display tells which one a start used.
TEST_F(CommandLineTest, TheScalingIsRememberedInTheDataDirectory) {
  struct Case {
    std::vector<std::string> arguments;
    std::string rectangle;  // of the trace's "output" line
    std::string remembered;
  };
  const std::string fitted = "output 1024 768 0 0 1024 768";
  const std::string whole = "output 1024 768 192 144 640 480";
  const std::vector<Case> cases = {
      {{}, fitted, ""},
      {{"--scale=whole"}, whole, "scale=whole\n"},
      {{}, whole, "scale=whole\n"},
      {{"--scale", "fit", "--scale=whole"}, whole, "scale=whole\n"},
      {{"--scale", "fit"}, fitted, "scale=fit\n"},
      {{}, fitted, "scale=fit\n"},
  };
  const std::string trace = fs::absolute("trace").string();
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--data-dir", "data"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    std::string shown;
    for (const std::string& argument : arguments) shown += " " + argument;
    SCOPED_TRACE("kolorix" + shown);
    const Outcome outcome =
        RunGame(arguments, kOffscreen + " KOLORIX_TRACE=" + trace, kEndWhenShown);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> lines = Lines(testsupport::FileText(trace));
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.rectangle), lines.end());
    EXPECT_EQ(testsupport::FileText("data/kolorix.conf"), c.remembered);
  }
}

// A start on a display with SDL's own choice of sound: on a machine without a sound card
// (a build machine, a virtual one) the sound library's complaints stay off the terminal.
TEST_F(CommandLineTest, TheTerminalStaysCleanWhateverTheSoundHardware) {
  const Outcome outcome = RunGame(
      {"--user-data"}, "HOME=" + fs::absolute("home").string() + " SDL_VIDEODRIVER=offscreen",
      kEndWhenShown);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, "");
}

}  // namespace
