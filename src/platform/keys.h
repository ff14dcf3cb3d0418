// The bytes of the game's key buffer, as a PC keyboard gives them: a character as its code
// page 437 byte, a control key as its code, and a key without a character as 0 followed by
// its PC scan code. The devices make them and the game reads them with these names.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

inline constexpr std::uint8_t kBackspaceKey = 8;
inline constexpr std::uint8_t kTabKey = 9;
inline constexpr std::uint8_t kEnterKey = 13;
inline constexpr std::uint8_t kEscapeKey = 27;
// The byte before a scan code.
inline constexpr std::uint8_t kScanCodePrefix = 0;
inline constexpr std::uint8_t kFirstCharacter = 32;
inline constexpr std::uint8_t kDeleteCharacter = 127;

// Whether a code page 437 byte may be typed as text. The page's symbol glyphs on 1-31 and
// 127 may not: they would reach the game as Enter, Backspace or a scan code's prefix.
constexpr bool IsTypedCharacter(std::uint8_t byte) {
  return byte >= kFirstCharacter && byte != kDeleteCharacter;
}

// The scan codes of the keys without a character.
inline constexpr std::uint8_t kScanF1 = 59;
inline constexpr std::uint8_t kScanHome = 71;
inline constexpr std::uint8_t kScanUp = 72;
inline constexpr std::uint8_t kScanPageUp = 73;
inline constexpr std::uint8_t kScanLeft = 75;
inline constexpr std::uint8_t kScanRight = 77;
inline constexpr std::uint8_t kScanEnd = 79;
inline constexpr std::uint8_t kScanDown = 80;
inline constexpr std::uint8_t kScanPageDown = 81;
inline constexpr std::uint8_t kScanInsert = 82;
inline constexpr std::uint8_t kScanDelete = 83;

// F1 to F10 have consecutive scan codes.
constexpr std::uint8_t FunctionKeyScanCode(int number) {
  return static_cast<std::uint8_t>(kScanF1 + number - 1);
}

// The two bytes a key without a character puts in the buffer.
inline std::string ScanCodeBytes(std::uint8_t scan) {
  return std::string{static_cast<char>(kScanCodePrefix), static_cast<char>(scan)};
}

}  // namespace platform
