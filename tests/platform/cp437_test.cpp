#include "platform/graphics/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace platform {
namespace {

TEST(Cp437, EveryCodeRoundTripsThroughUnicode) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    const char32_t cp = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(seen.insert(cp).second) << "code " << code << " shares its code point";
    const auto back = UnicodeToCp437(cp);
    ASSERT_TRUE(back.has_value()) << "code " << code;
    EXPECT_EQ(*back, code);
  }
}

TEST(Cp437, GermanLettersAndBlocksHaveTheirCodes) {
  struct Case {
    const char* utf8;
    unsigned char code;
  };
  const Case cases[] = {
      {"ä", 0x84}, {"ö", 0x94}, {"ü", 0x81}, {"Ä", 0x8E}, {"Ö", 0x99}, {"Ü", 0x9A},
      {"ß", 0xE1}, {"█", 0xDB}, {"═", 0xCD}, {"┌", 0xDA}, {"☺", 0x01}, {"⌂", 0x7F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToCp437(c.utf8), std::string(1, static_cast<char>(c.code))) << c.utf8;
    EXPECT_EQ(ToUtf8(std::string(1, static_cast<char>(c.code))),
              c.code < 0x80 ? std::string(1, static_cast<char>(c.code)) : std::string(c.utf8))
        << c.utf8;
  }
}

TEST(Cp437, ControlCharactersAndAsciiMapToThemselves) {
  for (char32_t cp = 0; cp < 0x80; ++cp) {
    EXPECT_EQ(UnicodeToCp437(cp), static_cast<std::uint8_t>(cp));
  }
  EXPECT_EQ(ToUtf8("Zeile\n\x01"), "Zeile\n\x01");
  EXPECT_EQ(Cp437ToUnicode(0x01), U'\u263A');
}

TEST(Cp437, WholeTextConvertsBothWays) {
  const std::string utf8 = "Größe: Übermäßig schön █";
  const std::string cp437 = ToCp437(utf8);
  EXPECT_EQ(cp437,
            "Gr\x94\xE1"
            "e: \x9A"
            "berm\x84\xE1ig sch\x94n \xDB");
  EXPECT_EQ(ToUtf8(cp437), utf8);
}

TEST(Cp437, CharactersThePageLacksAreDropped) {
  EXPECT_EQ(ToCp437("a€b😀c"), "abc");
  EXPECT_FALSE(UnicodeToCp437(U'\u20AC').has_value());
  EXPECT_FALSE(UnicodeToCp437(0x110000).has_value());
}

TEST(Cp437, MalformedUtf8IsDroppedAndDecodingResumes) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"a\x80"
       "b",
       "ab"},          // stray continuation byte
      {"a\xC3", "a"},  // truncated at the end
      {"a\xC3"
       "b",
       "ab"},  // lead byte without continuation
      {"\xC0\xAF"
       "x",
       "x"},  // overlong '/'
      {"\xE0\x80\xAF"
       "x",
       "x"},  // overlong, three bytes
      {"\xED\xA0\x80"
       "x",
       "x"},  // UTF-16 surrogate
      {"\xF4\x90\x80\x80"
       "x",
       "x"},  // beyond U+10FFFF
      {"\xFF\xFE"
       "x",
       "x"},  // bytes never valid in UTF-8
      {"\xE2\x96"
       "\xC3\xA4",
       "\x84"},  // cut-off block, then a valid ä
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToCp437(c.input), c.expected);
  }
}

}  // namespace
}  // namespace platform
