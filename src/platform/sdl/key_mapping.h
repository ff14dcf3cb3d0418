// How keyboard events become the bytes of the game's key buffer: text as code page 437
// characters, the control keys as their codes, keys without a character as 0 and their PC
// scan code. Uses SDL's key constants only; no SDL calls.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::sdl {

// Alt+Enter and F11 (and Cmd+Enter on macOS) switch between full-screen and a window; the
// game never sees them.
bool IsWindowToggle(SDL_Keycode key, std::uint16_t modifiers);

// The bytes a key-down gives that text input does not: 13, 8, 9 or 27 for Enter,
// Backspace, Tab and Esc; 0 and the scan code for function, cursor and editing keys
// (keypad keys too while Num Lock is off). Empty for every other key.
std::string KeyDownBytes(SDL_Keycode key, std::uint16_t modifiers);

// Typed text (UTF-8) as code page 437 characters. Characters the page lacks are dropped,
// and so are those that land on control codes (the page's symbol glyphs 1-31 and 127):
// they would reach the game as Enter, Backspace or a scan-code prefix.
std::string TextBytes(std::string_view utf8);

}  // namespace platform::sdl
