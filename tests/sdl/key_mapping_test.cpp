#include "platform/sdl/key_mapping.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::sdl {
namespace {

struct KeyCase {
  SDL_Keycode key;
  std::uint16_t modifiers;
  std::string bytes;
};

std::string Scan(int code) {
  return std::string{'\0', static_cast<char>(code)};
}

TEST(KeyDownBytesTest, ControlKeysAndPcScanCodes) {
  const KeyCase cases[] = {
      {SDLK_RETURN, KMOD_NONE, "\r"},
      {SDLK_KP_ENTER, KMOD_NONE, "\r"},
      {SDLK_RETURN, KMOD_LCTRL, "\r"},
      {SDLK_RETURN, KMOD_LSHIFT, "\r"},
      {SDLK_BACKSPACE, KMOD_NONE, "\b"},
      {SDLK_TAB, KMOD_NONE, "\t"},
      {SDLK_ESCAPE, KMOD_NONE, "\x1b"},
      {SDLK_F1, KMOD_NONE, Scan(59)},
      {SDLK_F2, KMOD_NONE, Scan(60)},
      {SDLK_F5, KMOD_NONE, Scan(63)},
      {SDLK_F9, KMOD_NONE, Scan(67)},
      {SDLK_F10, KMOD_NONE, Scan(68)},
      {SDLK_HOME, KMOD_NONE, Scan(71)},
      {SDLK_UP, KMOD_NONE, Scan(72)},
      {SDLK_PAGEUP, KMOD_NONE, Scan(73)},
      {SDLK_LEFT, KMOD_NONE, Scan(75)},
      {SDLK_RIGHT, KMOD_NONE, Scan(77)},
      {SDLK_END, KMOD_NONE, Scan(79)},
      {SDLK_DOWN, KMOD_NONE, Scan(80)},
      {SDLK_PAGEDOWN, KMOD_NONE, Scan(81)},
      {SDLK_INSERT, KMOD_NONE, Scan(82)},
      {SDLK_DELETE, KMOD_NONE, Scan(83)},
      // The keypad's cursor meaning while Num Lock is off; its digits come as text when on.
      {SDLK_KP_8, KMOD_NONE, Scan(72)},
      {SDLK_KP_3, KMOD_NONE, Scan(81)},
      {SDLK_KP_PERIOD, KMOD_NONE, Scan(83)},
      {SDLK_KP_8, KMOD_NUM, ""},
      // Characters arrive as text input, not here; keys the PC had no code for give nothing.
      {SDLK_a, KMOD_NONE, ""},
      {SDLK_SPACE, KMOD_NONE, ""},
      {SDLK_1, KMOD_LSHIFT, ""},
      {SDLK_F12, KMOD_NONE, ""},
      {SDLK_LSHIFT, KMOD_LSHIFT, ""},
      {SDLK_CAPSLOCK, KMOD_NONE, ""},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(KeyDownBytes(c.key, c.modifiers), c.bytes) << "key " << c.key;
  }
}

TEST(WindowToggleTest, AltEnterAndF11BelongToTheWindow) {
  const KeyCase toggles[] = {
      {SDLK_RETURN, KMOD_LALT, ""}, {SDLK_RETURN, KMOD_RALT, ""}, {SDLK_KP_ENTER, KMOD_LALT, ""},
      {SDLK_RETURN, KMOD_LGUI, ""}, {SDLK_F11, KMOD_NONE, ""},    {SDLK_F11, KMOD_LSHIFT, ""},
  };
  for (const KeyCase& c : toggles) {
    EXPECT_TRUE(IsWindowToggle(c.key, c.modifiers)) << "key " << c.key;
    EXPECT_EQ(KeyDownBytes(c.key, c.modifiers), "") << "the game must not see it";
  }
  EXPECT_FALSE(IsWindowToggle(SDLK_RETURN, KMOD_NONE));
  EXPECT_FALSE(IsWindowToggle(SDLK_RETURN, KMOD_LCTRL));
  EXPECT_FALSE(IsWindowToggle(SDLK_F10, KMOD_LALT));
}

TEST(TextBytesTest, EveryNameCharacterOfTheGameMapsToItsCodePage437Byte) {
  std::string utf8;
  std::string expected;
  for (char c = '0'; c <= '9'; ++c) utf8 += c, expected += c;
  for (char c = 'a'; c <= 'z'; ++c) utf8 += c, expected += c;
  for (char c = 'A'; c <= 'Z'; ++c) utf8 += c, expected += c;
  utf8 += " !?-";
  expected += " !?-";
  utf8 += "ÖöÄäÜüß";
  expected += "\x99\x94\x8E\x84\x9A\x81\xE1";
  EXPECT_EQ(TextBytes(utf8), expected);
}

TEST(TextBytesTest, PrintableAsciiPassesUnchanged) {
  std::string ascii;
  for (int c = 32; c < 127; ++c) ascii += static_cast<char>(c);
  EXPECT_EQ(TextBytes(ascii), ascii);
}

TEST(TextBytesTest, UnmappedAndControlLookalikesAreDropped) {
  struct Case {
    std::string utf8;
    std::string expected;
  };
  const Case cases[] = {
      {"a\u20ACb", "ab"},            // euro sign: not in the page
      {"\u1E9E", ""},                // capital sharp s
      {"x\U0001F600y", "xy"},        // emoji
      {"\u4E2D", ""},                // CJK
      {"\u266A\u25D8\u2302", ""},    // glyphs of codes 13, 8 and 127: not Enter, Backspace, Del
      {"\u263A", ""},                // glyph of code 1
      {"\u00E9\u00E7", "\x82\x87"},  // other Latin letters of the page stay
      {"\xC3", ""},                  // a cut-off sequence
      {"a\xFF"
       "b",
       "ab"},  // an invalid byte
  };
  for (const Case& c : cases) EXPECT_EQ(TextBytes(c.utf8), c.expected) << c.utf8;
}

}  // namespace
}  // namespace platform::sdl
