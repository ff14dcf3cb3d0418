// Text: the 8 x 8 bitmap font (scaled by whole numbers above size 1) and the stroked
// Triplex and Gothic fonts, drawn as 1-pixel lines between their scaled points.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/graphics/font_data.h"
#include "platform/graphics/graphics_internal.h"

namespace platform {
namespace {

using raster::Target;

// Stroked sizes as multiples of the design size 4, whose capitals are kDesignCapPixels
// tall: 1/2, 2/3, 5/6, 1, 4/3, 5/3, 2, 5/2, 3, 4 for sizes 1 to 10.
constexpr int kDesignCapPixels = 12;
struct Ratio {
  std::int64_t numerator, denominator;
};
constexpr Ratio kSizeMultipliers[] = {{1, 2}, {2, 3}, {5, 6}, {1, 1}, {4, 3},
                                      {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}};
constexpr int kLargestSize = 10;

const fonts::StrokeFont* StrokeFontFor(int font) {
  if (font == kTriplexFont) return &fonts::kTriplex;
  if (font == kGothicFont) return &fonts::kGothic;
  return nullptr;  // every other number draws with the bitmap font
}

int ClampedSize(int size) {
  return std::clamp(size, 1, kLargestSize);
}

int BitmapScale(int size) {
  return ClampedSize(size);
}

// Font units to pixels for a stroked font at a size; sizes outside 1-10 are clamped.
struct StrokeScale {
  std::int64_t numerator, denominator;
  StrokeScale(const fonts::StrokeFont& font, int size) {
    const Ratio m = kSizeMultipliers[ClampedSize(size) - 1];
    numerator = m.numerator * kDesignCapPixels;
    denominator = m.denominator * font.capHeight;
  }
  // Rounded to the nearest pixel, halves upwards, also for negative values.
  std::int64_t Pixels(std::int64_t units) const {
    const std::int64_t twice = 2 * units * numerator + denominator;
    const std::int64_t divisor = 2 * denominator;
    return twice >= 0 ? twice / divisor : -((-twice + divisor - 1) / divisor);
  }
};

std::int64_t StrokeAdvanceUnits(const fonts::StrokeFont& font, std::string_view text) {
  std::int64_t units = 0;
  for (unsigned char c : text) units += font.glyphs[c].advance;
  return units;
}

std::int64_t WidthInPixels(std::string_view text) {
  if (const fonts::StrokeFont* font = StrokeFontFor(TextFont())) {
    return StrokeScale(*font, TextSize()).Pixels(StrokeAdvanceUnits(*font, text));
  }
  return static_cast<std::int64_t>(text.size()) * 8 * BitmapScale(TextSize());
}

std::int64_t HeightInPixels() {
  if (const fonts::StrokeFont* font = StrokeFontFor(TextFont())) {
    return StrokeScale(*font, TextSize()).Pixels(font->capHeight);
  }
  return 8 * BitmapScale(TextSize());
}

// The left edge of the text for the horizontal justification about x.
std::int64_t LeftEdge(std::int64_t x, std::int64_t width) {
  switch (TextHorizontalJustify()) {
    case kCentreText:
      return x - width / 2;
    case kRightText:
      return x - width;
    default:
      return x;
  }
}

// The top row of the bitmap font's cells for the vertical justification about y.
std::int64_t CellTop(std::int64_t y, std::int64_t height) {
  switch (TextVerticalJustify()) {
    case kBottomText:
      return y - height + 1;
    case kCentreTextVertically:
      return y - height / 2;
    default:
      return y;
  }
}

// The baseline of a stroked text: its capitals span capPixels + 1 rows up to it, and
// the justification places that span about y. Descenders hang below.
std::int64_t Baseline(std::int64_t y, std::int64_t capPixels) {
  switch (TextVerticalJustify()) {
    case kBottomText:
      return y;
    case kCentreTextVertically:
      return y + capPixels / 2;
    default:
      return y + capPixels;
  }
}

// The eight pixels at `at` take `colours` (the text colour in every byte) where the glyph
// row's `bits` are set, and keep their own elsewhere.
void BlendGlyphRow(std::uint8_t* at, std::uint8_t bits, std::uint64_t colours) {
  const std::uint64_t mask = raster::kPixelsOfBits[bits] * 0xFF;
  std::uint64_t pixels;
  std::memcpy(&pixels, at, 8);
  pixels = (pixels & ~mask) | (colours & mask);
  std::memcpy(at, &pixels, 8);
}

// Clipped once per glyph: a glyph wholly inside at size 1 is blended eight pixels a row at a
// time; any other glyph writes its visible rows as clipped runs of `scale` pixels.
void DrawBitmapText(Target& target, std::int64_t left, std::int64_t top, int scale,
                    std::string_view text, std::uint8_t colour) {
  const raster::ClipRect& clip = target.clip();
  const std::int64_t cell = 8 * scale;
  const std::int64_t firstRow = std::max(top, clip.top);
  const std::int64_t lastRow = std::min(top + cell - 1, clip.bottom);
  if (firstRow > lastRow) return;
  const std::uint64_t colours = 0x0101010101010101 * colour;
  // The glyph row of every visible screen row, worked out once per text: a division per row
  // and glyph would cost more than the drawing.
  std::array<std::uint8_t, 8 * kLargestSize> glyphRowOf{};
  for (std::int64_t y = firstRow; y <= lastRow; ++y) {
    glyphRowOf[static_cast<std::size_t>(y - firstRow)] =
        static_cast<std::uint8_t>((y - top) / scale);
  }
  for (unsigned char c : text) {
    const std::int64_t glyphLeft = left;
    left += cell;
    if (glyphLeft > clip.right) break;
    if (glyphLeft + cell - 1 < clip.left) continue;
    const std::uint8_t* rows = fonts::kBitmapGlyphs[c];
    std::uint64_t allRows;
    std::memcpy(&allRows, rows, sizeof allRows);
    if (allRows == 0) continue;  // a blank, most often a space
    const bool whole = glyphLeft >= clip.left && glyphLeft + cell - 1 <= clip.right;
    if (whole && scale == 1 && lastRow - firstRow == 7) {
      // The common case, without a test per row: an empty row's mask leaves its pixels be.
      std::uint8_t* at = target.pixels() + top * kScreenWidth + glyphLeft;
      for (int r = 0; r < 8; ++r, at += kScreenWidth) BlendGlyphRow(at, rows[r], colours);
      continue;
    }
    for (std::int64_t y = firstRow; y <= lastRow; ++y) {
      const std::uint8_t bits = rows[glyphRowOf[static_cast<std::size_t>(y - firstRow)]];
      if (bits == 0) continue;
      std::uint8_t* row = target.pixels() + y * kScreenWidth;
      if (whole && scale == 1) {
        BlendGlyphRow(row + glyphLeft, bits, colours);
        continue;
      }
      for (int column = 0; column < 8; ++column) {
        if (!(bits & (0x80 >> column))) continue;
        const std::int64_t from = std::max(glyphLeft + column * scale, clip.left);
        const std::int64_t to = std::min(glyphLeft + column * scale + scale - 1, clip.right);
        if (from <= to) std::memset(row + from, colour, static_cast<std::size_t>(to - from + 1));
      }
    }
  }
}

void DrawStrokedText(Target& target, const fonts::StrokeFont& font, const StrokeScale& scale,
                     std::int64_t left, std::int64_t baseline, std::string_view text,
                     std::uint8_t colour) {
  std::int64_t pen = 0;  // in font units, so rounding never accumulates along the line
  for (unsigned char c : text) {
    const fonts::StrokeGlyph& glyph = font.glyphs[c];
    bool penDown = false;
    std::int64_t lastX = 0, lastY = 0;
    for (int i = 0; i < glyph.pointCount; ++i) {
      const fonts::StrokePoint& p = font.points[glyph.firstPoint + i];
      if (p.x == fonts::kPenUp) {
        penDown = false;
        continue;
      }
      const std::int64_t x = left + scale.Pixels(pen + p.x), y = baseline + scale.Pixels(p.y);
      if (penDown) {
        raster::RasterLine(target, lastX, lastY, x, y, colour);
      } else if (i + 1 == glyph.pointCount ||
                 font.points[glyph.firstPoint + i + 1].x == fonts::kPenUp) {
        target.Plot(x, y, colour);  // a polyline of one point is a dot
      }
      lastX = x;
      lastY = y;
      penDown = true;
    }
    pen += glyph.advance;
  }
}

}  // namespace

void DrawText(int x, int y, std::string_view cp437) {
  Target target;
  const std::int64_t left = LeftEdge(target.originX() + x, WidthInPixels(cp437));
  const std::int64_t ay = target.originY() + y;
  const std::uint8_t colour = raster::ColourByte(DrawingColour());
  if (const fonts::StrokeFont* font = StrokeFontFor(TextFont())) {
    DrawStrokedText(target, *font, StrokeScale(*font, TextSize()), left,
                    Baseline(ay, HeightInPixels()), cp437, colour);
  } else {
    DrawBitmapText(target, left, CellTop(ay, HeightInPixels()), BitmapScale(TextSize()), cp437,
                   colour);
  }
}

int MeasureTextWidth(std::string_view cp437) {
  return static_cast<int>(WidthInPixels(cp437));
}

int MeasureTextHeight(std::string_view) {
  return static_cast<int>(HeightInPixels());
}

}  // namespace platform
