// Build-time generator of the font tables declared in platform/graphics/font_data.h.
//
//   fontgen OUTPUT.cpp BITMAP.psf BITMAP-FIXES.txt TRIPLEX.jhf GOTHIC.jhf
//
// The bitmap font is a PSF 1 console font of 8 x 8 glyphs whose first 256 glyphs are
// taken as codes 0-255; the fixes file replaces the codes where the font's own code page
// differs from code page 437. The stroked fonts come from Hershey .jhf files, whose
// glyphs stand for ASCII 32 upwards; the German letters they lack are composed.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bitmap = std::array<std::array<std::uint8_t, 8>, 256>;

struct Point {
  int x, y;
};
using Polyline = std::vector<Point>;

// A glyph in the coordinates of its source file until it is written out.
struct Glyph {
  int left = 0, right = 0;  // horizontal bounds; the advance is right - left
  std::vector<Polyline> strokes;
  bool present = false;
};
using StrokeFont = std::array<Glyph, 256>;

struct Metrics {
  int baseline, capTop, xTop, descent;
};

[[noreturn]] void Fail(const std::string& message) {
  throw std::runtime_error(message);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot open " + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Bitmap ParsePsf(const std::string& data) {
  if (data.size() < 4 || static_cast<unsigned char>(data[0]) != 0x36 ||
      static_cast<unsigned char>(data[1]) != 0x04) {
    Fail("bitmap font is not a PSF 1 file");
  }
  if (data[3] != 8) Fail("bitmap font glyphs are not 8 rows high");
  if (data.size() < 4 + 256 * 8) Fail("bitmap font has fewer than 256 glyphs");
  Bitmap glyphs{};
  for (std::size_t code = 0; code < 256; ++code) {
    for (std::size_t row = 0; row < 8; ++row) {
      glyphs[code][row] = static_cast<std::uint8_t>(data[4 + code * 8 + row]);
    }
  }
  return glyphs;
}

std::uint8_t ParseBitmapRow(const std::string& line, int lineNumber) {
  if (line.size() != 8 || line.find_first_not_of(".#") != std::string::npos) {
    Fail("fixes line " + std::to_string(lineNumber) + ": a row is 8 of '.' and '#'");
  }
  std::uint8_t bits = 0;
  for (int column = 0; column < 8; ++column) {
    if (line[column] == '#') bits |= static_cast<std::uint8_t>(0x80 >> column);
  }
  return bits;
}

// Entries are "glyph XX" (hex code, then an optional comment) followed by 8 rows.
void ApplyBitmapFixes(const std::string& text, Bitmap& glyphs) {
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.empty() || line.starts_with("//")) continue;
    unsigned code = 256;
    if (std::sscanf(line.c_str(), "glyph %x", &code) != 1 || code > 255) {
      Fail("fixes line " + std::to_string(lineNumber) + ": expected \"glyph XX\"");
    }
    for (int row = 0; row < 8; ++row) {
      if (!std::getline(in, line)) Fail("fixes file ends inside a glyph");
      glyphs[code][row] = ParseBitmapRow(line, ++lineNumber);
    }
  }
}

int Coordinate(char c) {
  return c - 'R';
}

// A .jhf glyph: 5 columns glyph number, 3 columns vertex count, then the vertices as
// character pairs, the first pair the left and right bounds, " R" lifting the pen. Long
// glyphs continue on the next lines.
std::vector<Glyph> ParseJhf(const std::string& text) {
  std::vector<Glyph> glyphs;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    if (line.size() < 10) Fail("short glyph line in Hershey font");
    const int vertices = std::stoi(line.substr(5, 3));
    std::string pairs = line.substr(8);
    while (static_cast<int>(pairs.size()) < 2 * vertices && std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      pairs += line;
    }
    if (vertices < 1 || static_cast<int>(pairs.size()) < 2 * vertices) {
      Fail("truncated glyph in Hershey font");
    }
    Glyph glyph{Coordinate(pairs[0]), Coordinate(pairs[1]), {{}}, true};
    for (int i = 1; i < vertices; ++i) {
      const char cx = pairs[2 * i];
      const char cy = pairs[2 * i + 1];
      if (cx == ' ' && cy == 'R') {
        glyph.strokes.emplace_back();
      } else {
        glyph.strokes.back().push_back({Coordinate(cx), Coordinate(cy)});
      }
    }
    std::erase_if(glyph.strokes, [](const Polyline& p) { return p.empty(); });
    glyphs.push_back(std::move(glyph));
  }
  return glyphs;
}

struct Box {
  int minX = 1000, minY = 1000, maxX = -1000, maxY = -1000;
};

Box InkBox(const std::vector<Polyline>& strokes) {
  Box box;
  for (const Polyline& stroke : strokes) {
    for (const Point& p : stroke) {
      box.minX = std::min(box.minX, p.x), box.maxX = std::max(box.maxX, p.x);
      box.minY = std::min(box.minY, p.y), box.maxY = std::max(box.maxY, p.y);
    }
  }
  if (box.minX > box.maxX) Fail("glyph without ink where ink is needed");
  return box;
}

void Shift(std::vector<Polyline>& strokes, int dx, int dy) {
  for (Polyline& stroke : strokes) {
    for (Point& p : stroke) p.x += dx, p.y += dy;
  }
}

void Append(std::vector<Polyline>& to, std::vector<Polyline> strokes, int dx, int dy) {
  Shift(strokes, dx, dy);
  to.insert(to.end(), strokes.begin(), strokes.end());
}

int FloorHalf(int value) {
  return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

Metrics MeasureFont(const StrokeFont& font) {
  const Box capital = InkBox(font['H'].strokes);
  int lowest = capital.maxY;
  for (char c : std::string("gjpqy")) lowest = std::max(lowest, InkBox(font[c].strokes).maxY);
  return {capital.maxY, capital.minY, InkBox(font['x'].strokes).minY, lowest - capital.maxY};
}

// The diaeresis is two copies of the font's own i-dot: above the x-height over a small
// letter, three units above the capital height over a capital.
void ComposeUmlaut(StrokeFont& font, const Metrics& m, int code, char base) {
  std::vector<Polyline> dot;
  for (const Polyline& stroke : font['i'].strokes) {
    if (std::all_of(stroke.begin(), stroke.end(), [&](Point p) { return p.y < m.xTop; })) {
      dot.push_back(stroke);
    }
  }
  const Box dotBox = InkBox(dot);
  const Box baseBox = InkBox(font[base].strokes);
  const bool capital = base >= 'A' && base <= 'Z';
  const int dy = capital ? (m.capTop - 3) - dotBox.maxY : 0;
  const int centreX = FloorHalf(baseBox.minX + baseBox.maxX - dotBox.minX - dotBox.maxX);
  const int spread = (dotBox.maxX - dotBox.minX) / 2 + 2;
  Glyph glyph = font[base];
  Append(glyph.strokes, dot, centreX - spread, dy);
  Append(glyph.strokes, dot, centreX + spread, dy);
  font[code] = glyph;
}

// Sharp s as its historical ligature: a long s (the f without its crossbar on the
// x-height line) followed closely by a round s.
void ComposeSharpS(StrokeFont& font, const Metrics& m, int code) {
  Glyph glyph = font['f'];
  std::erase_if(glyph.strokes, [&](const Polyline& stroke) {
    return std::all_of(stroke.begin(), stroke.end(), [&](Point p) { return p.y == m.xTop; });
  });
  if (glyph.strokes.size() == font['f'].strokes.size()) Fail("no crossbar found on the f");
  const Glyph& s = font['s'];
  const int gap = 1;
  const int dx = InkBox(glyph.strokes).maxX + gap - InkBox(s.strokes).minX;
  Append(glyph.strokes, s.strokes, dx, 0);
  glyph.right = s.right + dx;
  font[code] = glyph;
}

// Some source glyphs (the Roman triplex J) have a right bound at or left of their left
// bound, which would draw the next letter on top of them; mirror the left side bearing.
void RepairBounds(Glyph& glyph) {
  if (glyph.right > glyph.left || glyph.strokes.empty()) return;
  const Box ink = InkBox(glyph.strokes);
  glyph.right = ink.maxX + (ink.minX - glyph.left);
}

StrokeFont BuildStrokeFont(const std::vector<Glyph>& hershey, Metrics& metrics) {
  if (hershey.size() < 95) Fail("Hershey font lacks some of ASCII 32-126");
  StrokeFont font{};
  for (int code = 32; code <= 126; ++code) {
    font[code] = hershey[code - 32];
    RepairBounds(font[code]);
  }
  metrics = MeasureFont(font);
  const std::pair<int, char> umlauts[] = {{0x84, 'a'}, {0x94, 'o'}, {0x81, 'u'},
                                          {0x8E, 'A'}, {0x99, 'O'}, {0x9A, 'U'}};
  for (const auto& [code, base] : umlauts) ComposeUmlaut(font, metrics, code, base);
  ComposeSharpS(font, metrics, 0xE1);
  return font;
}

int CheckedByte(int value) {
  if (value < -127 || value > 127) Fail("font coordinate out of range");
  return value;
}

void WriteBitmap(std::ostream& out, const Bitmap& glyphs) {
  out << "const std::uint8_t kBitmapGlyphs[256][8] = {\n";
  char buffer[96];
  for (int code = 0; code < 256; ++code) {
    const auto& g = glyphs[code];
    std::snprintf(
        buffer, sizeof buffer,
        "    {0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X},  // %02X\n", g[0],
        g[1], g[2], g[3], g[4], g[5], g[6], g[7], code);
    out << buffer;
  }
  out << "};\n\n";
}

void WriteStrokeFont(std::ostream& out, const std::string& name, const StrokeFont& font,
                     const Metrics& m) {
  std::ostringstream points, glyphs;
  int pointCount = 0;
  for (int code = 0; code < 256; ++code) {
    const Glyph& g = font[code];
    const int first = pointCount;
    for (std::size_t s = 0; s < g.strokes.size(); ++s) {
      if (s > 0) points << "{kPenUp, 0}, ", ++pointCount;
      for (const Point& p : g.strokes[s]) {
        points << '{' << CheckedByte(p.x - g.left) << ", " << CheckedByte(p.y - m.baseline)
               << "}, ";
        ++pointCount;
      }
    }
    if (!g.strokes.empty()) points << "  // " << code << "\n";
    const int advance = g.present ? CheckedByte(g.right - g.left) : 0;
    glyphs << "    {" << (g.strokes.empty() ? 0 : first) << ", " << pointCount - first << ", "
           << advance << "},  // " << code << "\n";
  }
  if (pointCount > 65535) Fail("too many points in " + name);
  out << "const StrokePoint k" << name << "Points[] = {\n" << points.str() << "};\n\n";
  out << "const StrokeGlyph k" << name << "Glyphs[256] = {\n" << glyphs.str() << "};\n\n";
  out << "const StrokeFont k" << name << " = {k" << name << "Glyphs, k" << name << "Points, "
      << m.baseline - m.capTop << ", " << m.descent << "};\n\n";
}

void Generate(char** argv) {
  Bitmap bitmap = ParsePsf(ReadFile(argv[2]));
  ApplyBitmapFixes(ReadFile(argv[3]), bitmap);
  std::ostringstream out;
  out << "// Generated by fontgen from the font data files; edit those, not this.\n"
      << "#include \"platform/graphics/font_data.h\"\n\nnamespace platform::fonts {\n\n";
  WriteBitmap(out, bitmap);
  const std::pair<const char*, const char*> fonts[] = {{"Triplex", argv[4]}, {"Gothic", argv[5]}};
  for (const auto& [name, path] : fonts) {
    Metrics metrics{};
    const StrokeFont font = BuildStrokeFont(ParseJhf(ReadFile(path)), metrics);
    WriteStrokeFont(out, name, font, metrics);
  }
  out << "}  // namespace platform::fonts\n";
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << out.str();
  if (!file.flush()) Fail(std::string("cannot write ") + argv[1]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: fontgen OUTPUT.cpp BITMAP.psf FIXES.txt TRIPLEX.jhf GOTHIC.jhf\n");
    return 2;
  }
  try {
    Generate(argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fontgen: %s\n", e.what());
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
