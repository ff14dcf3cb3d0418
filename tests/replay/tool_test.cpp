// Runs the built kolorix-replay on scripts, each run in a directory of its own so the Hall
// of Fame file and temporary files of one run cannot reach another.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct RunResult {
  int status = -1;
  std::string errors;
  std::map<std::string, std::string> files;  // everything the run left in its directory
};

// The tool as a shell command: the native build, or KOLORIX_REPLAY_COMMAND when set (the
// Windows build under Wine gives the same files).
std::string ReplayCommand() {
  if (const char* command = std::getenv("KOLORIX_REPLAY_COMMAND")) return command;
  return "'" KOLORIX_REPLAY "'";
}

class ReplayTool : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const auto& dir : dirs_) fs::remove_all(dir);
  }

  fs::path FreshDirectory() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir =
        fs::temp_directory_path() / ("kolorix-replay-" + std::to_string(::getpid()) + "-" +
                                     test->name() + "-" + std::to_string(dirs_.size()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    dirs_.push_back(dir);
    return dir;
  }

  // Runs the tool on `script` (a file) inside a fresh directory.
  RunResult RunTool(const fs::path& script) {
    const fs::path dir = FreshDirectory();
    const std::string command = "cd '" + dir.string() + "' && " + ReplayCommand() + " '" +
                                fs::absolute(script).string() + "' 2> ../" +
                                dir.filename().string() + ".err";
    const int raw = std::system(command.c_str());
    RunResult run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.errors = ReadAll(dir.string() + ".err");
    fs::remove(dir.string() + ".err");
    for (const auto& entry : fs::directory_iterator(dir)) {
      run.files[entry.path().filename().string()] = ReadAll(entry.path());
    }
    return run;
  }

  RunResult RunText(const std::string& text) {
    const fs::path scriptDir = FreshDirectory();
    const fs::path script = scriptDir / "test.kscript";
    std::ofstream(script, std::ios::binary) << text;
    return RunTool(script);
  }

 private:
  std::vector<fs::path> dirs_;
};

// Every scenario's outputs equal the files checked in beside it in expected/<scenario>/.
// KOLORIX_UPDATE_GOLDEN=1 rewrites them from this build instead; look at the difference
// (`git diff --stat`, the PNG files) before committing it.
TEST_F(ReplayTool, EveryScenarioGivesItsExpectedFiles) {
  const bool update = std::getenv("KOLORIX_UPDATE_GOLDEN") != nullptr;
  int scenarios = 0;
  for (const auto& entry : fs::directory_iterator(KOLORIX_SCENARIOS)) {
    if (entry.path().extension() != ".kscript") continue;
    ++scenarios;
    const std::string name = entry.path().stem().string();
    const fs::path expectedDir = fs::path(KOLORIX_EXPECTED) / name;
    const RunResult run = RunTool(entry.path());
    EXPECT_EQ(run.status, 0) << name << ": " << run.errors;
    EXPECT_FALSE(run.files.empty()) << name << " wrote nothing to compare";
    if (update) {
      fs::remove_all(expectedDir);
      fs::create_directories(expectedDir);
      for (const auto& [file, bytes] : run.files) {
        std::ofstream(expectedDir / file, std::ios::binary) << bytes;
      }
      continue;
    }
    std::map<std::string, std::string> expected;
    if (fs::is_directory(expectedDir)) {
      for (const auto& file : fs::directory_iterator(expectedDir)) {
        expected[file.path().filename().string()] = ReadAll(file.path());
      }
    }
    for (const auto& [file, bytes] : expected) {
      if (!run.files.count(file)) {
        ADD_FAILURE() << name << ": " << file << " was not written";
      } else {
        EXPECT_TRUE(bytes == run.files.at(file)) << name << ": " << file << " differs";
      }
    }
    for (const auto& [file, bytes] : run.files) {
      EXPECT_TRUE(expected.count(file)) << name << ": " << file << " has no expected copy";
    }
  }
  EXPECT_GT(scenarios, 0) << "no scenario scripts found";
}

TEST_F(ReplayTool, RefusesAMalformedScriptBeforeRunning) {
  const RunResult run = RunText("time 08:00:00.00\nwait 100\nmove 700 10\ndump early.dump\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(std::regex_search(run.errors, std::regex("test\\.kscript:3: .+"))) << run.errors;
  EXPECT_TRUE(run.files.empty()) << "the program ran although the script was refused";
}

TEST_F(ReplayTool, RefusesAMissingScriptAndWrongArguments) {
  EXPECT_EQ(RunTool("/nonexistent/kolorix.kscript").status, 2);
  EXPECT_EQ(WEXITSTATUS(std::system("'" KOLORIX_REPLAY "' 2> /dev/null")), 2);
}

// A directory fails to read, a device never ends: both are refused, not a crash.
TEST_F(ReplayTool, RefusesWhatCannotBeReadAsAScript) {
  for (const fs::path& script : {FreshDirectory(), fs::path("/dev/zero")}) {
    const RunResult run = RunTool(script);
    EXPECT_EQ(run.status, 2) << script;
    EXPECT_NE(run.errors.find("cannot be read"), std::string::npos) << run.errors;
    EXPECT_TRUE(run.files.empty());
  }
}

TEST_F(ReplayTool, OutputsAtTheMomentTheyAreReached) {
  const RunResult run =
      RunText("dump start.dump\ntones none.txt\ntextscreen empty.txt\nwait 300\ndump later.dump\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.files.at("start.dump").size(), 307200u);
  EXPECT_EQ(run.files.at("start.dump"), std::string(307200, '\0'));  // nothing drawn yet
  EXPECT_EQ(run.files.at("none.txt"), "");
  EXPECT_EQ(run.files.at("empty.txt"), "");
  ASSERT_EQ(run.files.at("later.dump").size(), 307200u);
  EXPECT_NE(run.files.at("later.dump"), run.files.at("start.dump"));  // the intro is up
}

// Taps, press and release in the same millisecond, work every widget they hit: "Weiter",
// the white colour field (the last widget the main loop reads) and a hole.
TEST_F(ReplayTool, TapsTakeEffectLikeClicks) {
  const RunResult run = RunText(
      "type \\r\nwait 20\ntap 40 14\nwait 300\ntap 541 389\ntap 590 210\nwait 100\n"
      "dump board.dump\n");
  ASSERT_EQ(run.files.at("board.dump").size(), 307200u);
  const auto at = [&](int x, int y) {
    return static_cast<int>(static_cast<unsigned char>(run.files.at("board.dump")[y * 640 + x]));
  };
  EXPECT_EQ(at(480, 445), 15) << "the selected colour";
  EXPECT_EQ(at(590, 210), 15) << "the peg in the first hole";
}

TEST_F(ReplayTool, AScriptThatRunsOutStopsWithoutTheRegularEnd) {
  const RunResult run = RunText("wait 500\nclick 320 240\nwait 500\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_FALSE(run.files.count("Fames.wdh")) << "the Hall of Fame was saved";
}

TEST_F(ReplayTool, TheCloseButtonTakesTheRegularEndAndLaterInputIsIgnored) {
  const RunResult run = RunText(
      "wait 500\nclose\nwait 1000\nclick 320 240\ntype abc\\r\ndump end.dump\n"
      "textscreen end.txt\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  ASSERT_TRUE(run.files.count("Fames.wdh"));
  EXPECT_EQ(run.files.at("Fames.wdh").size(), 2580u);
  EXPECT_EQ(run.files.at("end.dump"), std::string(307200, '\0'));  // cleared at the end
}

TEST_F(ReplayTool, TonesAreListedAsStartHertzLength) {
  const RunResult run =
      RunText("wait 300\nclick 320 240\nwait 300\nclick 40 14\nwait 300\ntones t.txt\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string& tones = run.files.at("t.txt");
  EXPECT_FALSE(tones.empty()) << "the click on \"Weiter\" sounds";
  EXPECT_TRUE(std::regex_match(tones, std::regex("(\\d+ \\d+ \\d+\n)+"))) << tones;
}

TEST_F(ReplayTool, TheTextScreenComesOutInUtf8) {
  const RunResult run = RunText(
      "display other\nwait 100\ntextscreen before.txt\ntype \\r\nwait 100\n"
      "textscreen after.txt\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string dashes(78, '-');
  const std::string message = dashes + "\nAchtung!\n" +
                              "Es ist ein Problem mit der verfügbaren Hardware aufgetreten:\n" +
                              "Kolorix benötigt ein VGA-Grafikkarte,\n" +
                              "Bitte stellen Sie sicher daß eine solche Karte installiert ist!\n" +
                              "Graph: No error\n" + dashes + "\n";
  EXPECT_EQ(run.files.at("before.txt"), message);
  EXPECT_EQ(run.files.at("after.txt"), message);
  EXPECT_FALSE(run.files.count("Fames.wdh"));
}

}  // namespace
