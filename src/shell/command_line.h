// The desktop program's options. Without any, the game behaves as it always did: full-screen,
// with its files in the current directory.
#pragma once

#include <string>
#include <vector>

namespace shell {

enum class CommandAction { play, showHelp, showVersion, wrongUsage };

// Where the Hall of Fame and the temporary window files live.
enum class DataPlace {
  currentDirectory,
  givenDirectory,  // --data-dir DIR
  userData,        // --user-data: the user's data directory, for starts from a desktop menu
};

// How the picture is scaled: as it was remembered, fitted to the output, or by whole factors.
enum class ScaleChoice { remembered, fit, whole };

struct CommandLine {
  CommandAction action = CommandAction::play;
  bool startInWindow = false;
  DataPlace dataPlace = DataPlace::currentDirectory;
  std::string dataDirectory;  // for givenDirectory
  ScaleChoice scale = ScaleChoice::remembered;
  std::string problem;  // for wrongUsage: one line, without the program's name
};

// The arguments after the program's name. --data-dir and --user-data exclude each other;
// of several --data-dir or --scale the last counts.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What --help prints, and what follows a wrong option on stderr.
std::string UsageText();
// What --version prints.
std::string VersionText();

}  // namespace shell
