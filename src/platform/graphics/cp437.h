// Code page 437 <-> Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode code point a code page 437 byte shows.
char32_t Cp437ToUnicode(std::uint8_t code);
// The code page 437 byte for a code point; nothing when the page has none.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);
// UTF-8 text to code page 437; characters the page lacks and malformed bytes are dropped.
std::string ToCp437(std::string_view utf8);
std::string ToUtf8(std::string_view cp437);

}  // namespace platform
