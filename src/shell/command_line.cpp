#include "shell/command_line.h"

#include <string_view>

namespace shell {
namespace {

constexpr std::string_view kDataDirOption = "--data-dir";
constexpr std::string_view kScaleOption = "--scale";
// Two places for the same files: which one was meant cannot be guessed.
constexpr const char* kConflict = "options '--data-dir' and '--user-data' exclude each other";

// Whether arguments[i] is `option VALUE` or `option=VALUE`.
bool IsOptionWithValue(const std::string& argument, std::string_view option) {
  return argument == option || (argument.starts_with(option) && argument.size() > option.size() &&
                                argument[option.size()] == '=');
}

// The value of `option VALUE` or `option=VALUE` at arguments[i], moving i past a separate
// VALUE; empty when there is none.
std::string OptionValue(const std::vector<std::string>& arguments, std::size_t& i,
                        std::string_view option) {
  const std::string& argument = arguments[i];
  if (argument != option) return argument.substr(option.size() + 1);
  return i + 1 < arguments.size() ? arguments[++i] : std::string();
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  auto wrong = [&line](std::string problem) {
    line.action = CommandAction::wrongUsage;
    line.problem = std::move(problem);
    return line;
  };
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || !argument.starts_with("-")) {
      return wrong("unexpected argument '" + argument + "'");
    }
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      line.action = CommandAction::showHelp;
      return line;
    } else if (argument == "--version") {
      line.action = CommandAction::showVersion;
      return line;
    } else if (argument == "--window") {
      line.startInWindow = true;
    } else if (argument == "--user-data") {
      if (line.dataPlace == DataPlace::givenDirectory) return wrong(kConflict);
      line.dataPlace = DataPlace::userData;
    } else if (IsOptionWithValue(argument, kDataDirOption)) {
      if (line.dataPlace == DataPlace::userData) return wrong(kConflict);
      line.dataDirectory = OptionValue(arguments, i, kDataDirOption);
      if (line.dataDirectory.empty()) return wrong("option '--data-dir' needs a directory");
      line.dataPlace = DataPlace::givenDirectory;
    } else if (IsOptionWithValue(argument, kScaleOption)) {
      const std::string mode = OptionValue(arguments, i, kScaleOption);
      if (mode != "fit" && mode != "whole") {
        return wrong("option '--scale' needs 'fit' or 'whole'");
      }
      line.scale = mode == "fit" ? ScaleChoice::fit : ScaleChoice::whole;
    } else {
      return wrong("unknown option '" + argument + "'");
    }
  }
  return line;
}

std::string UsageText() {
  return "Usage: kolorix [--window] [--scale=fit|whole] [--data-dir DIR | --user-data]\n"
         "Kolorix, a code-breaking game: find four hidden coloured pegs in ten attempts.\n"
         "\n"
         "  --window        start in a window instead of full-screen\n"
         "  --scale=MODE    'fit': the picture as large as the screen or window allows\n"
         "                  (the default); 'whole': by whole factors only, each pixel a\n"
         "                  square of screen pixels. Remembered in the data directory's\n"
         "                  kolorix.conf for the next starts\n"
         "  --data-dir DIR  keep the Hall of Fame (Fames.wdh) and the temporary window\n"
         "                  files in DIR, created if missing, instead of the current\n"
         "                  directory\n"
         "  --user-data     keep them in $XDG_DATA_HOME/kolorix (~/.local/share/kolorix);\n"
         "                  the desktop menu starts the game so\n"
         "  --help          show this help and exit\n"
         "  --version       show the version, the licence and the fonts' origin, and exit\n"
         "\n"
         "Alt+Enter or F11 switches between full-screen and a window.\n"
         "Exit status: 0 after a regular end, 1 when the game cannot start, 2 for a\n"
         "wrong option.\n"
         "\n"
         "Report bugs to: <" KOLORIX_BUG_ADDRESS ">\n";
}

std::string VersionText() {
  // The Hershey licence asks that these acknowledgements travel with the font data, which
  // the program carries.
  return "Kolorix " KOLORIX_VERSION
         "\n"
         "Copyright (C) 2026 the Kolorix developers\n"
         "License GPL-2.0-only: GNU GPL version 2\n"
         "<https://www.gnu.org/licenses/old-licenses/gpl-2.0.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n"
         "\n"
         "The 8 x 8 font is the code page 865 console font of Debian's console-data\n"
         "package (GPL-2), derived from the Linux kbd and console tools data.\n"
         "\n"
         "The Triplex and Gothic fonts are drawn from the Hershey Fonts:\n"
         "- The Hershey Fonts were originally created by Dr. A. V. Hershey while working\n"
         "  at the U. S. National Bureau of Standards.\n"
         "- The format of the Font data in this distribution was originally created by\n"
         "    James Hurt\n"
         "    Cognition, Inc.\n"
         "    900 Technology Park Drive\n"
         "    Billerica, MA 01821\n"
         "    (mit-eddie!ci-dandelion!hurt)\n";
}

}  // namespace shell
