// Font tables, generated at build time from the data files in data/fonts.
#pragma once

#include <cstdint>

namespace platform::fonts {

// The 8 x 8 bitmap font: 256 code page 437 glyphs, 8 rows each, bit 7 the leftmost pixel.
extern const std::uint8_t kBitmapGlyphs[256][8];

// A stroked glyph is a polyline list in font units: x grows rightwards from the glyph's
// left edge, y grows downwards with 0 on the baseline (capitals have negative y).
// A point whose x is kPenUp lifts the pen; the next point starts a new polyline.
constexpr std::int8_t kPenUp = -128;
struct StrokePoint {
  std::int8_t x, y;
};
struct StrokeGlyph {
  std::uint16_t firstPoint;  // index into the font's points
  std::uint16_t pointCount;
  std::int8_t advance;  // width in font units; 0 for a code the font has no glyph for
};
struct StrokeFont {
  const StrokeGlyph* glyphs;  // 256 entries, indexed by code page 437 code
  const StrokePoint* points;
  int capHeight;  // height of a capital above the baseline, in font units
  int descent;    // depth of descenders below the baseline, in font units
};
// At size 4, the design size, one font unit is kDesignCapPixels / capHeight pixels
// (13 / 21 for both fonts), so capitals stand 13 pixels tall; size 5 scales that by 4/3
// and size 9 by 3.
constexpr int kDesignCapPixels = 13;

extern const StrokeFont kTriplex;
extern const StrokeFont kGothic;

}  // namespace platform::fonts
