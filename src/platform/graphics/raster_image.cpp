// Screen images: a six-byte header (width and height as little-endian 16-bit numbers,
// then two zero bytes) and, for every pixel row, four bit planes of ceil(width / 8)
// bytes each, plane 0 holding bit 0 of every colour number, the leftmost pixel in bit 7.
#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/graphics/graphics_internal.h"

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

// The columns [first, last] of an image `width` pixels wide at screen column `left` that
// lie inside the clip's columns; first > last when none do.
struct Columns {
  std::int64_t first, last;
};
Columns VisibleColumns(std::int64_t left, std::int64_t width, const raster::ClipRect& clip) {
  return {std::max<std::int64_t>(0, clip.left - left), std::min(width - 1, clip.right - left)};
}

// Eight pixel bytes, loaded as one little-endian word, to the byte of one plane: each
// pixel's bit `plane` moved to bit 7 - k for pixel k (the products never overlap).
std::uint8_t PlaneByte(std::uint64_t pixels, int plane) {
  constexpr std::uint64_t kLowBits = 0x0101010101010101, kGather = 0x8040201008040201;
  return static_cast<std::uint8_t>((((pixels >> plane) & kLowBits) * kGather) >> 56);
}

#if defined(__SSE2__)
// Sixteen pixels to two bytes of each plane, stored side by side: each pixel's bit `plane`
// is shifted to the top of its byte and the processor collects the sixteen top bits in one
// step. The pixels of each eight are put in reverse order first, so the leftmost lands in
// bit 7.
void PutSixteen(const std::uint8_t* pixels, std::uint8_t* planes, std::int64_t planeBytes) {
  std::uint64_t first, second;
  std::memcpy(&first, pixels, 8);
  std::memcpy(&second, pixels + 8, 8);
  const __m128i v = _mm_set_epi64x(static_cast<long long>(__builtin_bswap64(second)),
                                   static_cast<long long>(__builtin_bswap64(first)));
  const auto put = [planes, planeBytes](int plane, __m128i shifted) {
    const auto bits = static_cast<std::uint16_t>(_mm_movemask_epi8(shifted));
    std::memcpy(planes + plane * planeBytes, &bits, 2);
  };
  put(0, _mm_slli_epi16(v, 7));
  put(1, _mm_slli_epi16(v, 6));
  put(2, _mm_slli_epi16(v, 5));
  put(3, _mm_slli_epi16(v, 4));
}
#endif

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
  // Pixels off the screen read as 0, like PixelAt: only the on-screen part is converted.
  const DrawingArea viewport = CurrentDrawingArea();
  const std::int64_t screenLeft = viewport.left + box.left, screenTop = viewport.top + box.top;
  const Columns columns =
      VisibleColumns(screenLeft, box.width, {0, 0, kScreenWidth - 1, kScreenHeight - 1});
  const std::int64_t firstRow = std::max<std::int64_t>(0, -screenTop);
  const std::int64_t lastRow = std::min(box.height, kScreenHeight - screenTop) - 1;
  if (columns.first > columns.last) return;
  const std::int64_t planeBytes = PlaneBytes(box.width);
  // Groups of eight wholly on the screen are read as one word; at most one group at either
  // end is read pixel by pixel.
  const std::int64_t firstWhole = (columns.first + 7) / 8, lastWhole = (columns.last + 1) / 8 - 1;
  for (std::int64_t y = firstRow; y <= lastRow; ++y) {
    const std::uint8_t* pixels = Screen().data() + (screenTop + y) * kScreenWidth;
    std::uint8_t* row = image.data() + kHeaderBytes + y * kPlanes * planeBytes;
    auto put = [row, planeBytes](std::int64_t group, std::uint64_t word) {
      for (int plane = 0; plane < kPlanes; ++plane) {
        row[plane * planeBytes + group] = PlaneByte(word, plane);
      }
    };
    // A group only partly inside the image or the screen: the pixels outside count as 0.
    auto putPart = [&](std::int64_t group) {
      const std::int64_t base = group * 8;
      const std::int64_t from = std::max(base, columns.first),
                         to = std::min(base + 7, columns.last);
      std::uint64_t word = 0;
      if (screenLeft + base >= 0 && screenLeft + base + 7 < kScreenWidth) {
        std::memcpy(&word, pixels + (screenLeft + base), 8);
        word &= (~std::uint64_t{0} >> (8 * (base + 7 - to))) &
                (~std::uint64_t{0} << (8 * (from - base)));
      } else {
        for (std::int64_t x = from; x <= to; ++x) {
          word |= std::uint64_t{pixels[screenLeft + x]} << (8 * (x - base));
        }
      }
      put(group, word);
    };
    if (firstWhole > lastWhole) {
      for (std::int64_t group = columns.first / 8; group <= columns.last / 8; ++group) {
        putPart(group);
      }
      continue;
    }
    if (columns.first % 8 != 0) putPart(columns.first / 8);
    std::int64_t group = firstWhole;
#if defined(__SSE2__)
    for (; group + 1 <= lastWhole; group += 2) {
      PutSixteen(pixels + (screenLeft + group * 8), row + group, planeBytes);
    }
#endif
    for (; group <= lastWhole; ++group) {
      std::uint64_t word;
      std::memcpy(&word, pixels + (screenLeft + group * 8), 8);
      put(group, word);
    }
    if ((columns.last + 1) % 8 != 0) putPart(columns.last / 8);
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
  const raster::ClipRect& clip = target.clip();
  if (!clip.Touches(left, top, left + width - 1, top + height - 1)) return;
  const Columns columns = VisibleColumns(left, width, clip);
  const std::int64_t firstRow = std::max<std::int64_t>(0, clip.top - top);
  const std::int64_t lastRow = std::min(height - 1, clip.bottom - top);
  const std::int64_t planeBytes = PlaneBytes(width);
  const std::int64_t firstGroup = columns.first / 8, lastGroup = columns.last / 8;
  // Whole groups go straight to the screen; a group cut by the clip goes through `part`.
  const auto decode = [planeBytes](const std::uint8_t* row, std::int64_t group) {
    using raster::kPixelsOfBits;
    return kPixelsOfBits[row[group]] | kPixelsOfBits[row[planeBytes + group]] << 1 |
           kPixelsOfBits[row[2 * planeBytes + group]] << 2 |
           kPixelsOfBits[row[3 * planeBytes + group]] << 3;
  };
  const std::int64_t firstWhole = (columns.first + 7) / 8, lastWhole = (columns.last + 1) / 8 - 1;
  for (std::int64_t py = firstRow; py <= lastRow; ++py) {
    const std::uint8_t* row = image.data() + kHeaderBytes + py * kPlanes * planeBytes;
    // Indexed from the image's left edge, which may lie off the screen's left.
    const auto out = [&target, at = (top + py) * kScreenWidth + left](std::int64_t column) {
      return target.pixels() + (at + column);
    };
    const auto part = [&](std::int64_t group) {
      std::uint8_t colours[8];
      const std::uint64_t word = decode(row, group);
      std::memcpy(colours, &word, 8);
      const std::int64_t from = std::max(group * 8, columns.first);
      const std::int64_t to = std::min(group * 8 + 7, columns.last);
      std::memcpy(out(from), colours + (from - group * 8), static_cast<std::size_t>(to - from + 1));
    };
    if (firstWhole > lastWhole) {
      for (std::int64_t group = firstGroup; group <= lastGroup; ++group) part(group);
      continue;
    }
    if (columns.first % 8 != 0) part(firstGroup);
    for (std::int64_t group = firstWhole; group <= lastWhole; ++group) {
      const std::uint64_t word = decode(row, group);
      std::memcpy(out(group * 8), &word, 8);
    }
    if ((columns.last + 1) % 8 != 0) part(lastGroup);
  }
}

}  // namespace platform
