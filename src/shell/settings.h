// What the game remembers between starts, in a small file of its data directory (the
// current directory once the game runs): one "name=value" a line.
#pragma once

#include <string>

namespace shell {

inline constexpr const char* kSettingsFile = "kolorix.conf";

// Whether the picture is to be scaled by whole factors only; false without the file or
// the line.
bool WholeScalingRemembered();

// Remembers the scaling for the next starts, keeping the file's other lines. Returns an
// empty string on success, else one line saying what went wrong.
std::string RememberScaling(bool wholeOnly);

}  // namespace shell
