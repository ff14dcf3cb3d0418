#include "platform/graphics/picture_output.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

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
  ConvertArea(target, pitch, layout, kWholePicture);
}

void ConvertArea(std::uint8_t* target, int pitch, PixelLayout layout, PictureArea area) {
  const int left = std::max(area.x, 0);
  const int right = std::min(area.x + area.width, kScreenWidth);
  const int top = std::max(area.y, 0);
  const int bottom = std::min(area.y + area.height, kScreenHeight);
  const std::array<Rgb, 16> table = ColourTableRgb();
  std::array<std::uint32_t, 16> words{};
  for (std::size_t i = 0; i < table.size(); ++i) words[i] = PixelWord(table[i], layout);
  const ScreenPixels& screen = Screen();
  for (int y = top; y < bottom; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(target + static_cast<std::ptrdiff_t>(y) * pitch);
    const std::uint8_t* source = screen.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
    for (int x = left; x < right; ++x) row[x] = words[source[x] & 0x0F];
  }
}

namespace {

// The first and one past the last column in which two rows differ; {0, 0} when none does.
std::pair<int, int> ChangedColumns(const std::uint8_t* shown, const std::uint8_t* now) {
  if (std::memcmp(shown, now, kScreenWidth) == 0) return {0, 0};
  int left = 0;
  while (shown[left] == now[left]) ++left;
  int right = kScreenWidth;
  while (shown[right - 1] == now[right - 1]) --right;
  return {left, right};
}

bool SameTable(const std::array<Rgb, 16>& a, const std::array<Rgb, 16>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) return false;
  }
  return true;
}

}  // namespace

std::vector<PictureArea> ChangedAreas::Take() {
  const ScreenPixels& screen = Screen();
  const std::array<Rgb, 16> table = ColourTableRgb();
  std::vector<PictureArea> areas;
  if (!known_ || !SameTable(table, table_)) {
    areas.push_back(kWholePicture);
  } else {
    for (int y = 0; y < kScreenHeight; ++y) {
      const std::size_t offset = static_cast<std::size_t>(y) * kScreenWidth;
      const auto [left, right] = ChangedColumns(shown_.data() + offset, screen.data() + offset);
      if (left == right) continue;
      PictureArea* band = areas.empty() ? nullptr : &areas.back();
      if (band != nullptr && band->y + band->height == y) {
        // The row joins the band above it, which widens to cover both.
        const int bandRight = std::max(band->x + band->width, right);
        band->x = std::min(band->x, left);
        band->width = bandRight - band->x;
        ++band->height;
      } else {
        areas.push_back(PictureArea{left, y, right - left, 1});
      }
    }
  }
  known_ = true;
  shown_ = screen;
  table_ = table;
  return areas;
}

}  // namespace platform
