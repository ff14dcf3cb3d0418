#include "shell/command_line.h"

#include <string_view>

namespace shell {
namespace {

constexpr std::string_view kDataDirOption = "--data-dir";

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  auto wrong = [&line](std::string problem) {
    line.action = CommandAction::wrongUsage;
    line.problem = std::move(problem);
    return line;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      line.action = CommandAction::showHelp;
      return line;
    }
    if (argument == "--version") {
      line.action = CommandAction::showVersion;
      return line;
    }
    if (argument == "--window") {
      line.startInWindow = true;
    } else if (argument == "--user-data") {
      line.dataPlace = DataPlace::userData;
    } else if (argument == kDataDirOption || argument.starts_with("--data-dir=")) {
      std::string directory;
      if (argument == kDataDirOption) {
        if (i + 1 == arguments.size()) return wrong("option '--data-dir' needs a directory");
        directory = arguments[++i];
      } else {
        directory = argument.substr(kDataDirOption.size() + 1);
      }
      if (directory.empty()) return wrong("option '--data-dir' needs a directory");
      line.dataPlace = DataPlace::givenDirectory;
      line.dataDirectory = directory;
    } else if (argument.starts_with("-")) {
      return wrong("unknown option '" + argument + "'");
    } else {
      return wrong("unexpected argument '" + argument + "'");
    }
  }
  return line;
}

std::string UsageText() {
  return "Usage: kolorix [--window] [--data-dir DIR | --user-data]\n"
         "Kolorix, the code-breaking game: find four hidden coloured pegs in ten attempts.\n"
         "\n"
         "  --window        start in a window instead of full-screen\n"
         "  --data-dir DIR  keep the Hall of Fame (Fames.wdh) and the temporary window files\n"
         "                  in DIR, created if missing, instead of the current directory\n"
         "  --user-data     keep them in $XDG_DATA_HOME/kolorix (~/.local/share/kolorix);\n"
         "                  the desktop menu starts the game so\n"
         "  --help          show this help and exit\n"
         "  --version       show the version and exit\n"
         "\n"
         "Alt+Enter or F11 switches between full-screen and a window.\n"
         "Exit status: 0 after a regular end, 1 when the game cannot start, 2 for a wrong\n"
         "option.\n";
}

std::string VersionText() {
  return "Kolorix " KOLORIX_VERSION
         "\n"
         "License GPL-2.0-or-later: the GNU General Public License, version 2 or later.\n";
}

}  // namespace shell
