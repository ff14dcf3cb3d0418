#include "platform/web/input_mapping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/graphics/cp437.h"
#include "platform/graphics/graphics.h"

namespace platform::web {
namespace {

constexpr std::array<std::pair<std::string_view, char>, 5> kControlKeys = {{
    {"Enter", 13},
    {"Backspace", 8},
    {"Tab", 9},
    {"Escape", 27},
    {"Esc", 27},  // older browsers' name
}};

constexpr std::array<std::pair<std::string_view, int>, 24> kScanCodes = {{
    {"F1", 59},   {"F2", 60},        {"F3", 61},       {"F4", 62},        {"F5", 63},
    {"F6", 64},   {"F7", 65},        {"F8", 66},       {"F9", 67},        {"F10", 68},
    {"Home", 71}, {"ArrowUp", 72},   {"PageUp", 73},   {"ArrowLeft", 75}, {"ArrowRight", 77},
    {"End", 79},  {"ArrowDown", 80}, {"PageDown", 81}, {"Insert", 82},    {"Delete", 83},
    {"Up", 72},   {"Down", 80},      {"Left", 75},     {"Right", 77},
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
    if (key == name) return std::string(1, code);
  }
  for (const auto& [name, scan] : kScanCodes) {
    if (key == name) return std::string{'\0', static_cast<char>(scan)};
  }
  std::optional<char32_t> codePoint = SingleCodePoint(key);
  if (!codePoint) return {};
  std::optional<std::uint8_t> byte = UnicodeToCp437(*codePoint);
  // The page's symbol glyphs on 1-31 and 127 would reach the game as Enter, Backspace or a
  // scan-code prefix.
  if (!byte || *byte < 32 || *byte == 127) return {};
  return std::string(1, static_cast<char>(*byte));
}

PicturePoint CanvasToPicture(double x, double y, double width, double height) {
  return PicturePoint{PixelAlong(x, width, kScreenWidth), PixelAlong(y, height, kScreenHeight)};
}

}  // namespace platform::web
