// The folder where the game keeps its files. The game names them without a path, so the
// chosen folder becomes the current directory before the game starts.
#pragma once

#include <functional>
#include <string>

namespace platform {

using EnvironmentLookup = std::function<const char*(const char* name)>;

// $XDG_DATA_HOME/kolorix, or $HOME/.local/share/kolorix when XDG_DATA_HOME is unset or not
// an absolute path (the XDG base directory rule); on Windows %APPDATA%\Kolorix. Empty when
// no variable helps.
std::string UserDataDirectory(const EnvironmentLookup& environment);
// The variable that names the user's own folder: HOME, or on Windows APPDATA.
std::string UserDataVariable();
// The process's environment, its values in UTF-8.
const char* EnvironmentValue(const char* name);

// Creates `directory` (and its parents) if missing, checks that a file can be created in it
// and makes it the current directory. Returns an empty string on success, else one line
// saying what went wrong.
std::string EnterDataDirectory(const std::string& directory);

// `name` when the current directory has a file of that name; else the name of a file that
// differs from it only in letter case (a file copied from a DOS disk is often in capitals),
// the first in sorted order; else `name`.
std::string ExistingNameIgnoringCase(const std::string& name);

}  // namespace platform
