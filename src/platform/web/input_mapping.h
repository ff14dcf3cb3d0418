// How browser input becomes what the game reads: a KeyboardEvent's key value as the bytes of
// the key buffer, a pointer position inside the canvas as a picture pixel. Pure functions,
// so every key and edge can be tested without a browser.
#pragma once

#include <string>
#include <string_view>

namespace platform::web {

struct PicturePoint {
  int x = 0;
  int y = 0;
};

// The bytes a key-down gives, from its DOM key value ("a", "ä", "Enter", "F2", "ArrowUp"):
// 13, 8, 9 or 27 for Enter, Backspace, Tab and Esc; 0 and the PC scan code for function,
// cursor and editing keys; a typed character as its code page 437 byte. Characters the page
// lacks, or that land on its control codes, give nothing. So do the browser's own keys,
// which the page must let pass: any key with Ctrl, Alt or the command key held (`shortcut`),
// and the function keys of help, find, reload, the address bar, caret browsing, the menu,
// full screen and the developer tools.
std::string KeyBytes(std::string_view key, bool shortcut);

// A point relative to the canvas's top-left corner, in CSS pixels of a canvas `width` x
// `height` CSS pixels large, to the picture pixel under it, clamped to 0-639 / 0-479.
PicturePoint CanvasToPicture(double x, double y, double width, double height);

}  // namespace platform::web
