// Kolorix on the desktop: the options, the data directory, the SDL window device, then the
// program.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/data_directory.h"
#include "platform/device.h"
#include "platform/sdl/window_device.h"
#include "shell/command_line.h"
#include "shell/program.h"

namespace {

constexpr int kCannotStart = 1;
constexpr int kWrongUsage = 2;

int Complain(const std::string& problem) {
  std::fprintf(stderr, "kolorix: %s\n", problem.c_str());
  return kCannotStart;
}

// Makes the chosen data directory the current one; the exit code on failure, else 0.
int EnterDataDirectory(const shell::CommandLine& line) {
  if (line.dataPlace == shell::DataPlace::currentDirectory) return 0;
  std::string directory = line.dataDirectory;
  if (line.dataPlace == shell::DataPlace::userData) {
    directory = platform::UserDataDirectory([](const char* name) { return std::getenv(name); });
    if (directory.empty()) return Complain("no user data directory: HOME is not set");
  }
  const std::string problem = platform::EnterDataDirectory(directory);
  return problem.empty() ? 0 : Complain(problem);
}

}  // namespace

int main(int argc, char** argv) {
  const shell::CommandLine line =
      shell::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case shell::CommandAction::showHelp:
      std::fputs(shell::UsageText().c_str(), stdout);
      return 0;
    case shell::CommandAction::showVersion:
      std::fputs(shell::VersionText().c_str(), stdout);
      return 0;
    case shell::CommandAction::wrongUsage: {
      const std::string usage = shell::UsageText();
      std::fprintf(stderr, "kolorix: %s\n%sTry 'kolorix --help' for more information.\n",
                   line.problem.c_str(), usage.substr(0, usage.find('\n') + 1).c_str());
      return kWrongUsage;
    }
    case shell::CommandAction::play:
      break;
  }
  // Made before the move into the data directory, so that test hooks naming files relative to
  // where the game was started still find them.
  auto device = std::make_unique<platform::sdl::WindowDevice>(line.startInWindow);
  if (const int failed = EnterDataDirectory(line)) return failed;
  platform::InstallDevice(std::move(device));
  return shell::RunProgram();
}
