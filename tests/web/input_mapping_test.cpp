#include "platform/web/input_mapping.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::web {
namespace {

std::string Scan(int code) {
  return std::string{'\0', static_cast<char>(code)};
}

TEST(KeyBytesTest, ControlKeysAndPcScanCodes) {
  const std::pair<const char*, std::string> cases[] = {
      {"Enter", "\r"},          {"Backspace", "\b"},  {"Tab", "\t"},
      {"Escape", "\x1b"},       {"F2", Scan(60)},     {"F4", Scan(62)},
      {"F8", Scan(66)},         {"F9", Scan(67)},     {"Home", Scan(71)},
      {"ArrowUp", Scan(72)},    {"PageUp", Scan(73)}, {"ArrowLeft", Scan(75)},
      {"ArrowRight", Scan(77)}, {"End", Scan(79)},    {"ArrowDown", Scan(80)},
      {"PageDown", Scan(81)},   {"Insert", Scan(82)}, {"Delete", Scan(83)},
  };
  for (const auto& [key, bytes] : cases) {
    EXPECT_EQ(KeyBytes(key, false), bytes) << key;
    // With Ctrl, Alt or the command key held it is a browser shortcut (Ctrl+F5, Alt+Left).
    EXPECT_EQ(KeyBytes(key, true), "") << key;
  }
}

// Reload, find, help, the address bar, caret browsing, the menu, full screen and the
// developer tools stay the browser's.
TEST(KeyBytesTest, TheBrowsersFunctionKeysGiveNothing) {
  for (const char* key : {"F1", "F3", "F5", "F6", "F7", "F10", "F11", "F12"}) {
    EXPECT_EQ(KeyBytes(key, false), "") << key;
  }
}

TEST(KeyBytesTest, TypedCharactersThroughCodePage437) {
  EXPECT_EQ(KeyBytes("a", false), "a");
  EXPECT_EQ(KeyBytes("Z", false), "Z");
  EXPECT_EQ(KeyBytes(" ", false), " ");
  EXPECT_EQ(KeyBytes("ä", false), "\x84");
  EXPECT_EQ(KeyBytes("Ö", false), "\x99");
  EXPECT_EQ(KeyBytes("ß", false), "\xE1");
  EXPECT_EQ(KeyBytes("€", false), "");  // the page has no euro sign
  EXPECT_EQ(KeyBytes("☺", false), "");  // a symbol glyph on control code 1
  EXPECT_EQ(KeyBytes("⌂", false), "");  // the glyph on 127
  // With Ctrl, Alt or the command key the character is a browser shortcut (Ctrl+R).
  EXPECT_EQ(KeyBytes("r", true), "");
}

TEST(KeyBytesTest, NamesAndMalformedValuesGiveNothing) {
  for (const char* key : {"Shift", "Control", "Alt", "AltGraph", "CapsLock", "F13", "Unidentified",
                          "Dead", "", "ab", "\xC3", "\xC3\x28", "\xFF"}) {
    EXPECT_EQ(KeyBytes(key, false), "") << key;
  }
}

TEST(CanvasToPictureTest, ScaledCanvasMapsToPicturePixelsAndClamps) {
  // A canvas shown three times the picture's size.
  EXPECT_EQ(CanvasToPicture(0, 0, 1920, 1440).x, 0);
  PicturePoint inside = CanvasToPicture(2.9, 5.99, 1920, 1440);
  EXPECT_EQ(inside.x, 0);
  EXPECT_EQ(inside.y, 1);
  PicturePoint last = CanvasToPicture(1919.9, 1439.9, 1920, 1440);
  EXPECT_EQ(last.x, 639);
  EXPECT_EQ(last.y, 479);
  PicturePoint beyond = CanvasToPicture(2500, -40, 1920, 1440);
  EXPECT_EQ(beyond.x, 639);
  EXPECT_EQ(beyond.y, 0);
  // A canvas shrunk below the picture's size (a small window).
  PicturePoint small = CanvasToPicture(160, 120, 320, 240);
  EXPECT_EQ(small.x, 320);
  EXPECT_EQ(small.y, 240);
  // A canvas without size (hidden) gives the corner instead of dividing by zero.
  PicturePoint hidden = CanvasToPicture(10, 10, 0, 0);
  EXPECT_EQ(hidden.x, 0);
  EXPECT_EQ(hidden.y, 0);
}

}  // namespace
}  // namespace platform::web
