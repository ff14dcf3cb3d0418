#include "platform/picture_output.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace platform {
namespace {

std::uint32_t PixelWord(const Rgb& rgb, PixelLayout layout) {
  if (layout == PixelLayout::kArgbWords) {
    return 0xFF000000u | (std::uint32_t{rgb.r} << 16) | (std::uint32_t{rgb.g} << 8) | rgb.b;
  }
  // Laid out byte by byte, so the word is right whatever the machine's byte order.
  const std::array<std::uint8_t, 4> bytes{rgb.r, rgb.g, rgb.b, 255};
  std::uint32_t word = 0;
  std::memcpy(&word, bytes.data(), sizeof word);
  return word;
}

}  // namespace

void ConvertPicture(std::uint8_t* target, int pitch, PixelLayout layout) {
  const std::array<Rgb, 16> table = ColourTableRgb();
  std::array<std::uint32_t, 16> words{};
  for (std::size_t i = 0; i < table.size(); ++i) words[i] = PixelWord(table[i], layout);
  const ScreenPixels& screen = Screen();
  for (int y = 0; y < kScreenHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(target + static_cast<std::ptrdiff_t>(y) * pitch);
    const std::uint8_t* source = screen.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
    for (int x = 0; x < kScreenWidth; ++x) row[x] = words[source[x] & 0x0F];
  }
}

}  // namespace platform
