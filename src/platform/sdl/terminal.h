// The text screen is the terminal the program was started from: lines go to standard
// output as UTF-8, and a line is read from standard input. Nothing clears the terminal.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform::sdl {

// Takes the console of the program that started the game where the system does not hand it
// over by itself (a Windows program with a window); elsewhere nothing to do.
void ConnectTerminal();

void WriteTerminalLine(std::string_view cp437);

// Reads up to the end of a line or of the input and returns it in code page 437, without
// the line end. Stops early, with what was typed so far, once `stop` returns true (it is
// asked about ten times a second), so a quit request does not hang on a silent terminal.
std::string ReadTerminalLine(const std::function<bool()>& stop);

}  // namespace platform::sdl
