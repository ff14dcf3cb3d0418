#include "platform/web/input_mapping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/graphics/cp437.h"
#include "platform/graphics/graphics.h"
#include "platform/keys.h"

namespace platform::web {
namespace {

constexpr std::array<std::pair<std::string_view, std::uint8_t>, 5> kControlKeys = {{
    {"Enter", kEnterKey},
    {"Backspace", kBackspaceKey},
    {"Tab", kTabKey},
    {"Escape", kEscapeKey},
    {"Esc", kEscapeKey},  // older browsers' name
}};

constexpr std::array<std::pair<std::string_view, std::uint8_t>, 24> kScanCodes = {{
    {"F1", FunctionKeyScanCode(1)},
    {"F2", FunctionKeyScanCode(2)},
    {"F3", FunctionKeyScanCode(3)},
    {"F4", FunctionKeyScanCode(4)},
    {"F5", FunctionKeyScanCode(5)},
    {"F6", FunctionKeyScanCode(6)},
    {"F7", FunctionKeyScanCode(7)},
    {"F8", FunctionKeyScanCode(8)},
    {"F9", FunctionKeyScanCode(9)},
    {"F10", FunctionKeyScanCode(10)},
    {"Home", kScanHome},
    {"ArrowUp", kScanUp},
    {"PageUp", kScanPageUp},
    {"ArrowLeft", kScanLeft},
    {"ArrowRight", kScanRight},
    {"End", kScanEnd},
    {"ArrowDown", kScanDown},
    {"PageDown", kScanPageDown},
    {"Insert", kScanInsert},
    {"Delete", kScanDelete},
    // older browsers' names
    {"Up", kScanUp},
    {"Down", kScanDown},
    {"Left", kScanLeft},
    {"Right", kScanRight},
}};

constexpr std::array<std::string_view, 8> kBrowserKeys = {"F1", "F3",  "F5",  "F6",
                                                          "F7", "F10", "F11", "F12"};

// The one code point a key value holds; nothing for names and malformed text.
std::optional<char32_t> SingleCodePoint(std::string_view utf8) {
  if (utf8.empty()) return std::nullopt;
  auto lead = static_cast<unsigned char>(utf8[0]);
  std::size_t length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
  if (length == 0 || utf8.size() != length) return std::nullopt;
  constexpr unsigned char kLeadMasks[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t code = lead & kLeadMasks[length];
  for (std::size_t i = 1; i < length; ++i) {
    auto next = static_cast<unsigned char>(utf8[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (next & 0x3F);
  }
  return code;
}

int PixelAlong(double offset, double extent, int pixels) {
  if (!(extent > 0) || !std::isfinite(offset)) return 0;
  double pixel = std::floor(offset * pixels / extent);
  return static_cast<int>(std::clamp(pixel, 0.0, static_cast<double>(pixels - 1)));
}

}  // namespace

std::string KeyBytes(std::string_view key, bool shortcut) {
  if (shortcut || std::find(kBrowserKeys.begin(), kBrowserKeys.end(), key) != kBrowserKeys.end()) {
    return {};
  }
  for (const auto& [name, code] : kControlKeys) {
    if (key == name) return std::string(1, static_cast<char>(code));
  }
  for (const auto& [name, scan] : kScanCodes) {
    if (key == name) return ScanCodeBytes(scan);
  }
  std::optional<char32_t> codePoint = SingleCodePoint(key);
  if (!codePoint) return {};
  std::optional<std::uint8_t> byte = UnicodeToCp437(*codePoint);
  if (!byte || !IsTypedCharacter(*byte)) return {};
  return std::string(1, static_cast<char>(*byte));
}

PicturePoint CanvasToPicture(double x, double y, double width, double height) {
  return PicturePoint{PixelAlong(x, width, kScreenWidth), PixelAlong(y, height, kScreenHeight)};
}

}  // namespace platform::web
