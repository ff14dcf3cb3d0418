// The name entry of a result that enters the Hall of Fame.
#pragma once

#include <string>

namespace rules {

// Writes the prompt at (20, 450), drops the keys already waiting, and reads keys until
// Enter comes with a name of 1 to 21 accepted characters, echoing each in colour 14 from
// x = 92. It draws in the text settings the last message left: 8 x 8 font, left-aligned,
// vertically centred.
void EnterPlayerName(std::string& playerName);

}  // namespace rules
