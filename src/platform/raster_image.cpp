// Screen images: a six-byte header (width and height as little-endian 16-bit numbers,
// then two zero bytes) and, for every pixel row, four bit planes of ceil(width / 8)
// bytes each, plane 0 holding bit 0 of every colour number, the leftmost pixel in bit 7.
#include <algorithm>
#include <utility>

#include "platform/graphics_internal.h"

namespace platform {
namespace {

constexpr std::size_t kHeaderBytes = 6;
constexpr std::int64_t kLargestImage = 65535;
constexpr int kPlanes = 4;

struct ImageBox {
  std::int64_t left, top, width, height;
};

ImageBox BoxOf(int left, int top, int right, int bottom) {
  std::int64_t l = left, t = top, r = right, b = bottom;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  return {l, t, r - l + 1, b - t + 1};
}

std::int64_t PlaneBytes(std::int64_t width) {
  return (width + 7) / 8;
}

// 0 when the image would not fit the 16-bit size the game's buffers have.
std::int64_t BytesFor(std::int64_t width, std::int64_t height) {
  if (width > 8 * kLargestImage || height > kLargestImage) return 0;
  const std::int64_t bytes = kHeaderBytes + kPlanes * PlaneBytes(width) * height;
  return bytes > kLargestImage ? 0 : bytes;
}

void PutLittleEndian16(std::uint8_t* at, std::int64_t value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

std::int64_t LittleEndian16(const std::uint8_t* at) {
  return at[0] | (at[1] << 8);
}

}  // namespace

unsigned ImageByteCount(int left, int top, int right, int bottom) {
  const ImageBox box = BoxOf(left, top, right, bottom);
  return static_cast<unsigned>(BytesFor(box.width, box.height));
}

void CaptureImage(int left, int top, int right, int bottom, std::vector<std::uint8_t>& image) {
  const ImageBox box = BoxOf(left, top, right, bottom);
  const std::int64_t bytes = BytesFor(box.width, box.height);
  image.assign(static_cast<std::size_t>(bytes), 0);
  if (bytes == 0) return;
  PutLittleEndian16(image.data(), box.width);
  PutLittleEndian16(image.data() + 2, box.height);
  const std::int64_t planeBytes = PlaneBytes(box.width);
  std::uint8_t* row = image.data() + kHeaderBytes;
  for (std::int64_t y = 0; y < box.height; ++y, row += kPlanes * planeBytes) {
    for (std::int64_t x = 0; x < box.width; ++x) {
      const int colour = PixelAt(static_cast<int>(box.left + x), static_cast<int>(box.top + y));
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
      for (int plane = 0; plane < kPlanes; ++plane) {
        if (colour & (1 << plane)) row[plane * planeBytes + x / 8] |= bit;
      }
    }
  }
}

void PasteImage(int x, int y, const std::vector<std::uint8_t>& image) {
  if (image.size() < kHeaderBytes) return;
  const std::int64_t width = LittleEndian16(image.data());
  const std::int64_t height = LittleEndian16(image.data() + 2);
  if (width == 0 || height == 0) return;
  if (BytesFor(width, height) != static_cast<std::int64_t>(image.size())) return;
  raster::Target target;
  const std::int64_t left = target.originX() + x, top = target.originY() + y;
  if (!target.clip().Touches(left, top, left + width - 1, top + height - 1)) return;
  const std::int64_t planeBytes = PlaneBytes(width);
  const std::uint8_t* row = image.data() + kHeaderBytes;
  for (std::int64_t py = 0; py < height; ++py, row += kPlanes * planeBytes) {
    for (std::int64_t px = 0; px < width; ++px) {
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (px % 8));
      int colour = 0;
      for (int plane = 0; plane < kPlanes; ++plane) {
        if (row[plane * planeBytes + px / 8] & bit) colour |= 1 << plane;
      }
      target.Plot(left + px, top + py, static_cast<std::uint8_t>(colour));
    }
  }
}

}  // namespace platform
