// Kolorix on the desktop: the options, the SDL window device, the data directory and the
// remembered settings once the display is known to work, then the program.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/device.h"
#include "platform/files/data_directory.h"
#include "platform/sdl/terminal.h"
#include "platform/sdl/window_device.h"
#include "shell/command_line.h"
#include "shell/program.h"
#include "shell/settings.h"

namespace {

constexpr int kFailed = 1;
constexpr int kWrongUsage = 2;

// Prints what was asked for. Output that cannot be written (a full disk) is a failure, which
// a script or help2man must see.
int Print(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  std::fprintf(stderr, "kolorix: write error: %s\n", std::strerror(errno));
  return kFailed;
}

// Makes the chosen data directory the current one; the problem when it cannot, else "".
std::string EnterDataDirectory(const shell::CommandLine& line) {
  if (line.dataPlace == shell::DataPlace::currentDirectory) return {};
  std::string directory = line.dataDirectory;
  if (line.dataPlace == shell::DataPlace::userData) {
    directory = platform::UserDataDirectory(platform::EnvironmentValue);
    if (directory.empty()) {
      return "no user data directory: " + platform::UserDataVariable() + " is not set";
    }
  }
  return platform::EnterDataDirectory(directory);
}

// The scaling asked for, remembered for the next starts; else the one remembered. A choice
// that cannot be remembered still counts for this start.
platform::sdl::Scaling ChosenScaling(const shell::CommandLine& line) {
  bool whole = line.scale == shell::ScaleChoice::whole;
  if (line.scale == shell::ScaleChoice::remembered) {
    whole = shell::WholeScalingRemembered();
  } else if (const std::string problem = shell::RememberScaling(whole); !problem.empty()) {
    std::fprintf(stderr, "kolorix: %s\n", problem.c_str());
  }
  return whole ? platform::sdl::Scaling::whole : platform::sdl::Scaling::fitted;
}

int Play(const shell::CommandLine& line) {
  // Made before the move into the data directory, so that test hooks naming files relative to
  // where the game was started still find them.
  auto device = std::make_unique<platform::sdl::WindowDevice>(line.startInWindow);
  platform::sdl::WindowDevice& window = *device;
  platform::InstallDevice(std::move(device));
  return shell::RunProgram([&line, &window] {
    const std::string problem = EnterDataDirectory(line);
    if (problem.empty()) {
      window.SetScaling(ChosenScaling(line));
      return true;
    }
    std::fprintf(stderr, "kolorix: %s\n", problem.c_str());
    window.ShowNotice("Kolorix cannot start:\n" + problem);
    return false;
  });
}

}  // namespace

int main(int argc, char** argv) {
  platform::sdl::ConnectTerminal();
  const shell::CommandLine line =
      shell::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case shell::CommandAction::showHelp:
      return Print(shell::UsageText());
    case shell::CommandAction::showVersion:
      return Print(shell::VersionText());
    case shell::CommandAction::wrongUsage: {
      const std::string usage = shell::UsageText();
      std::fprintf(stderr, "kolorix: %s\n%sTry 'kolorix --help' for more information.\n",
                   line.problem.c_str(), usage.substr(0, usage.find('\n') + 1).c_str());
      return kWrongUsage;
    }
    case shell::CommandAction::play:
      break;
  }
  return Play(line);
}
