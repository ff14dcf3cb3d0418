#include "platform/graphics/font_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace platform::fonts {
namespace {

using Rows = std::array<std::uint8_t, 8>;

Rows BitmapOf(unsigned char code) {
  Rows rows;
  std::memcpy(rows.data(), kBitmapGlyphs[code], 8);
  return rows;
}

bool IsBlankCode(int code) {
  return code == 0x00 || code == 0x20 || code == 0xFF;
}

TEST(BitmapFont, EveryVisibleCodeHasItsOwnGlyph) {
  std::map<Rows, int> owner;
  for (int code = 0; code < 256; ++code) {
    const Rows rows = BitmapOf(static_cast<unsigned char>(code));
    const bool blank = std::all_of(rows.begin(), rows.end(), [](auto r) { return r == 0; });
    EXPECT_EQ(blank, IsBlankCode(code)) << "code " << code;
    if (blank) continue;
    const auto [it, inserted] = owner.emplace(rows, code);
    EXPECT_TRUE(inserted) << "codes " << it->second << " and " << code << " look alike";
  }
}

TEST(BitmapFont, FullBlockFillsTheCell) {
  for (std::uint8_t row : BitmapOf(0xDB)) EXPECT_EQ(row, 0xFF);
}

// The German small letters keep their base letter's shape below the diaeresis.
TEST(BitmapFont, UmlautsAreTheirBaseLetterWithDots) {
  const std::pair<unsigned char, char> letters[] = {{0x84, 'a'}, {0x94, 'o'}, {0x81, 'u'}};
  for (const auto& [umlaut, base] : letters) {
    const Rows withDots = BitmapOf(umlaut);
    const Rows plain = BitmapOf(static_cast<unsigned char>(base));
    EXPECT_NE(withDots[0], 0) << base;
    EXPECT_EQ(plain[0], 0) << base;
    for (int row = 2; row < 8; ++row) EXPECT_EQ(withDots[row], plain[row]) << base << row;
  }
}

// Single-line box pieces join in the cell's middle, so frames drawn from them are closed.
TEST(BitmapFont, SingleBoxPiecesHaveTheirArms) {
  struct Piece {
    unsigned char code;
    bool up, down, left, right;
  };
  const Piece pieces[] = {
      {0xB3, true, true, false, false}, {0xC4, false, false, true, true},
      {0xDA, false, true, false, true}, {0xBF, false, true, true, false},
      {0xC0, true, false, false, true}, {0xD9, true, false, true, false},
      {0xC3, true, true, false, true},  {0xB4, true, true, true, false},
      {0xC2, false, true, true, true},  {0xC1, true, false, true, true},
      {0xC5, true, true, true, true},
  };
  for (const Piece& p : pieces) {
    const Rows rows = BitmapOf(p.code);
    const std::uint8_t middle =
        (p.left ? 0xF8 : 0) | (p.right ? 0x1F : 0) | (p.up || p.down ? 0x18 : 0);
    for (int row = 0; row < 4; ++row) EXPECT_EQ(rows[row], p.up ? 0x18 : 0) << int(p.code);
    EXPECT_EQ(rows[4], middle) << int(p.code);
    for (int row = 5; row < 8; ++row) EXPECT_EQ(rows[row], p.down ? 0x18 : 0) << int(p.code);
  }
}

struct NamedFont {
  const char* name;
  const StrokeFont* font;
};
const NamedFont kStrokeFonts[] = {{"Triplex", &kTriplex}, {"Gothic", &kGothic}};

const unsigned char kComposed[] = {0x84, 0x94, 0x81, 0x8E, 0x99, 0x9A, 0xE1};

std::vector<StrokePoint> PointsOf(const StrokeFont& font, unsigned char code) {
  const StrokeGlyph& g = font.glyphs[code];
  return {font.points + g.firstPoint, font.points + g.firstPoint + g.pointCount};
}

struct Ink {
  int minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
};
Ink InkOf(const std::vector<StrokePoint>& points) {
  Ink ink;
  for (const StrokePoint& p : points) {
    if (p.x == kPenUp) continue;
    ink.minX = std::min<int>(ink.minX, p.x), ink.maxX = std::max<int>(ink.maxX, p.x);
    ink.minY = std::min<int>(ink.minY, p.y), ink.maxY = std::max<int>(ink.maxY, p.y);
  }
  return ink;
}

TEST(StrokeFonts, ExactlyAsciiAndTheGermanLettersHaveGlyphs) {
  for (const auto& [name, font] : kStrokeFonts) {
    for (int code = 0; code < 256; ++code) {
      const StrokeGlyph& g = font->glyphs[code];
      const bool german =
          std::find(std::begin(kComposed), std::end(kComposed), code) != std::end(kComposed);
      const bool drawn = (code > 32 && code < 127) || german;
      EXPECT_EQ(g.pointCount > 0, drawn) << name << " code " << code;
      EXPECT_EQ(g.advance > 0, drawn || code == 32) << name << " code " << code;
    }
  }
}

// Pen lifts only separate polylines, each of two points or more, and every point stays
// within a glyph-sized box around the cell, so scaled text cannot fly off.
TEST(StrokeFonts, PolylinesAreWellFormedAndInRange) {
  for (const auto& [name, font] : kStrokeFonts) {
    for (int code = 0; code < 256; ++code) {
      const std::vector<StrokePoint> points = PointsOf(*font, static_cast<unsigned char>(code));
      const int advance = font->glyphs[code].advance;
      int run = 0;
      for (const StrokePoint& p : points) {
        if (p.x == kPenUp) {
          EXPECT_GE(run, 2) << name << " code " << code;
          run = 0;
          continue;
        }
        ++run;
        EXPECT_GE(p.x, -font->capHeight / 2) << name << " code " << code;
        EXPECT_LE(p.x, advance + font->capHeight / 2) << name << " code " << code;
        EXPECT_GE(p.y, -font->capHeight * 3 / 2) << name << " code " << code;
        EXPECT_LE(p.y, font->descent + font->capHeight / 2) << name << " code " << code;
      }
      if (!points.empty()) {
        EXPECT_GE(run, 2) << name << " code " << code;
      }
    }
  }
}

TEST(StrokeFonts, GlyphsOccupyConsecutiveRuns) {
  for (const auto& [name, font] : kStrokeFonts) {
    std::vector<const StrokeGlyph*> drawn;
    for (int code = 0; code < 256; ++code) {
      if (font->glyphs[code].pointCount > 0) drawn.push_back(&font->glyphs[code]);
    }
    std::sort(drawn.begin(), drawn.end(),
              [](auto a, auto b) { return a->firstPoint < b->firstPoint; });
    int next = 0;
    for (const StrokeGlyph* g : drawn) {
      EXPECT_EQ(g->firstPoint, next) << name;
      next = g->firstPoint + g->pointCount;
    }
  }
}

TEST(StrokeFonts, MetricsMatchTheLetters) {
  for (const auto& [name, font] : kStrokeFonts) {
    const Ink capital = InkOf(PointsOf(*font, 'H'));
    EXPECT_EQ(capital.maxY, 0) << name << ": H stands on the baseline";
    EXPECT_EQ(-capital.minY, font->capHeight) << name;
    int deepest = 0;
    for (char c : std::string("gjpqy")) deepest = std::max(deepest, InkOf(PointsOf(*font, c)).maxY);
    EXPECT_EQ(deepest, font->descent) << name;
    EXPECT_EQ(InkOf(PointsOf(*font, 'x')).maxY, 0) << name;
    EXPECT_GT(font->descent, 0) << name;
  }
}

// An umlaut draws its base letter first, then a dot on each side above the letter.
TEST(StrokeFonts, UmlautsAreTheBaseLetterWithTwoDotsAbove) {
  const std::pair<unsigned char, char> letters[] = {{0x84, 'a'}, {0x94, 'o'}, {0x81, 'u'},
                                                    {0x8E, 'A'}, {0x99, 'O'}, {0x9A, 'U'}};
  for (const auto& [name, font] : kStrokeFonts) {
    for (const auto& [umlaut, base] : letters) {
      const std::vector<StrokePoint> plain = PointsOf(*font, static_cast<unsigned char>(base));
      const std::vector<StrokePoint> dotted = PointsOf(*font, umlaut);
      EXPECT_EQ(font->glyphs[umlaut].advance, font->glyphs[static_cast<int>(base)].advance);
      ASSERT_GT(dotted.size(), plain.size() + 1) << name << ' ' << base;
      for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_TRUE(dotted[i].x == plain[i].x && dotted[i].y == plain[i].y) << name << base;
      }
      EXPECT_EQ(dotted[plain.size()].x, kPenUp);
      const Ink letter = InkOf(plain);
      const std::vector<StrokePoint> dots(dotted.begin() + plain.size(), dotted.end());
      const Ink dotInk = InkOf(dots);
      EXPECT_LT(dotInk.maxY, letter.minY) << name << ' ' << base;
      const int middle = letter.minX + letter.maxX;  // doubled, to stay in integers
      EXPECT_LT(2 * dotInk.minX, middle) << name << ' ' << base;
      EXPECT_GT(2 * dotInk.maxX, middle) << name << ' ' << base;
      EXPECT_GE(dotInk.minX, letter.minX) << name << ' ' << base;
      EXPECT_LE(dotInk.maxX, letter.maxX) << name << ' ' << base;
    }
  }
}

// The sharp s rises like an f and ends like an s, so it is wider than either.
TEST(StrokeFonts, SharpSHasAnAscenderAndARoundS) {
  for (const auto& [name, font] : kStrokeFonts) {
    const Ink sharp = InkOf(PointsOf(*font, 0xE1));
    const Ink f = InkOf(PointsOf(*font, 'f'));
    EXPECT_EQ(sharp.minY, f.minY) << name;
    EXPECT_EQ(sharp.maxY, 0) << name;
    EXPECT_GT(font->glyphs[0xE1].advance, font->glyphs['s'].advance) << name;
    EXPECT_GT(font->glyphs[0xE1].advance, font->glyphs['f'].advance) << name;
  }
}

}  // namespace
}  // namespace platform::fonts
