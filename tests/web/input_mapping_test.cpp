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
      {"Enter", "\r"},      {"Backspace", "\b"},     {"Tab", "\t"},
      {"Escape", "\x1b"},   {"F1", Scan(59)},        {"F5", Scan(63)},
      {"F10", Scan(68)},    {"Home", Scan(71)},      {"ArrowUp", Scan(72)},
      {"PageUp", Scan(73)}, {"ArrowLeft", Scan(75)}, {"ArrowRight", Scan(77)},
      {"End", Scan(79)},    {"ArrowDown", Scan(80)}, {"PageDown", Scan(81)},
      {"Insert", Scan(82)}, {"Delete", Scan(83)},
  };
  for (const auto& [key, bytes] : cases) {
    EXPECT_EQ(KeyBytes(key, false), bytes) << key;
    // Held Ctrl changes nothing for keys without a character.
    EXPECT_EQ(KeyBytes(key, true), bytes) << key;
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
  // With Ctrl or the command key the character is a browser shortcut.
  EXPECT_EQ(KeyBytes("r", true), "");
}

TEST(KeyBytesTest, NamesAndMalformedValuesGiveNothing) {
  for (const char* key : {"Shift", "Control", "Alt", "AltGraph", "CapsLock", "F11", "F12",
                          "Unidentified", "Dead", "", "ab", "\xC3", "\xC3\x28", "\xFF"}) {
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
