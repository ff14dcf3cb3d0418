// The program's icons, drawn with the game's own graphics layer and colour table:
//
//   kolorix-icons OUTDIR
//
// writes OUTDIR/hicolor/SIZExSIZE/apps/kolorix.png for the sizes of the icon theme, the
// same picture as OUTDIR/hicolor/scalable/apps/kolorix.svg, and OUTDIR/window_icon.inc, the
// window's icon as ARGB words for the desktop build. The picture is a piece of the board:
// the raised light grey face with four pegs, each with the game's shadow and highlight.
//
//   kolorix-icons --web OUTDIR
//
// writes the web page's icons: kolorix-SIZE.png for its favicon, a phone's home screen and
// the web app manifest, and kolorix-maskable-512.png, the face without its bevel reaching to
// every edge, the pegs inside the circle that every launcher's mask keeps.
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/headless/headless_device.h"
#include "shell/startup.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};
constexpr int kWindowIconSize = 64;
// The picture is drawn on the game's 640 x 480 screen: larger icons are drawn at half their
// size and shown with each pixel doubled, sharp as the game's picture on a large display.
constexpr int kLargestDrawn = 480;
constexpr int kWebSizes[] = {32, 180, 192, 512};
constexpr int kMaskableSize = 512;

// The four pegs, top left, top right, bottom left, bottom right, with their highlights
// (the game's pairs).
struct PegColours {
  int body;
  int highlight;
};
constexpr PegColours kPegs[] = {{4, 12}, {14, 15}, {1, 9}, {2, 13}};

// Sizes of one icon, in pixels, from the size of the icon.
struct Layout {
  int size;
  int bevel;
  int margin;    // from the edge to the pegs' quarters
  double scale;  // the game's peg (radius 11) to this icon's
  int CellCentre(int index) const {
    const int inner = size - 2 * margin;
    return margin + inner / 4 + (index * inner) / 2;
  }
  int Scaled(double gamePixels) const {
    return std::max(1, static_cast<int>(std::lround(gamePixels * scale)));
  }
};

// A peg with its shadow is 11 pixels left of its centre and 15 right of it at the game's
// size: 26 in all, fitted into a quarter of the room inside the margins.
Layout WithMargin(int size, int bevel, int margin) {
  return Layout{size, bevel, margin, (size - 2 * margin) / 2.0 / 26.0};
}

Layout LayoutFor(int size) {
  const int bevel = std::max(1, size / 32);
  return WithMargin(size, bevel, bevel + std::max(1, size / 16));
}

// A launcher may cut a maskable icon down to the circle of 80 % of its width: the pegs'
// square stays inside the square that circle holds, and the face has no bevel to cut.
Layout MaskableLayoutFor(int size) {
  const double keptSide = 0.8 * size / std::sqrt(2.0);
  return WithMargin(size, 0, static_cast<int>(std::ceil((size - keptSide) / 2)));
}

void DrawFace(const Layout& layout) {
  const int last = layout.size - 1;
  SetDrawingColour(7);
  SetSolidFill(7);
  for (int y = 0; y <= last; ++y) DrawLine(0, y, last, y);
  // Raised: lit top and left, shaded bottom and right, as the main screen's buttons.
  for (int i = 0; i < layout.bevel; ++i) {
    SetDrawingColour(11);
    DrawLine(i, i, last - i, i);
    DrawLine(i, i, i, last - i);
    SetDrawingColour(8);
    DrawLine(i, last - i, last - i, last - i);
    DrawLine(last - i, i, last - i, last - i);
  }
}

void DrawIconPeg(const Layout& layout, int x, int y, PegColours colours) {
  // The shadow: the right half of a wider ellipse behind the peg.
  SetDrawingColour(8);
  SetSolidFill(8);
  DrawFilledEllipse(x, y, layout.Scaled(15), layout.Scaled(11));
  const int radius = layout.Scaled(11);
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -layout.Scaled(15); dx < 0; ++dx) {
      if (PixelAt(x + dx, y + dy) == 8) SetPixel(x + dx, y + dy, 7);
    }
  }
  SetDrawingColour(colours.body);
  SetSolidFill(colours.body);
  DrawFilledEllipse(x, y, radius, radius);
  SetDrawingColour(colours.highlight);
  SetSolidFill(colours.highlight);
  DrawFilledEllipse(x - layout.Scaled(4), y, layout.Scaled(2), layout.Scaled(3));
}

void DrawIcon(const Layout& layout) {
  DrawFace(layout);
  for (int i = 0; i < 4; ++i) {
    // Centred on the peg with its shadow, which reaches 2 game pixels further right.
    const int x = layout.CellCentre(i % 2) - layout.Scaled(2);
    DrawIconPeg(layout, x, layout.CellCentre(i / 2), kPegs[i]);
  }
}

// The drawn icon as ARGB words, row by row.
std::vector<std::uint32_t> IconPixels(int size) {
  const std::array<Rgb, 16> colours = ColourTableRgb();
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const Rgb& rgb = colours[PixelAt(x, y)];
      pixels.push_back(0xFF000000u | std::uint32_t{rgb.r} << 16 | std::uint32_t{rgb.g} << 8 |
                       rgb.b);
    }
  }
  return pixels;
}

// libpng reports failures by jumping back into the function that set the jump.
bool EncodeRgba(png_structp png, png_infop info, std::FILE* file, int size,
                const std::vector<std::uint8_t>& rows) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y) png_write_row(png, rows.data() + y * size * 4);
  png_write_end(png, nullptr);
  return true;
}

bool WriteRgbaPng(const fs::path& path, int size, const std::vector<std::uint32_t>& argb) {
  std::vector<std::uint8_t> rows;
  for (std::uint32_t word : argb) {
    rows.insert(rows.end(),
                {static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
                 static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 24)});
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool encoded = info != nullptr && EncodeRgba(png, info, file, size, rows);
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  return std::fclose(file) == 0 && encoded;
}

std::string Hex(Rgb rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.r, rgb.g, rgb.b);
  return text;
}

// The same picture from the same layout, in a 256-unit square.
std::string IconSvg() {
  const Layout layout = LayoutFor(256);
  const std::array<Rgb, 16> colours = ColourTableRgb();
  const double s = layout.scale;
  const int last = layout.size;
  const int b = layout.bevel;
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
      "viewBox=\"0 0 256 256\">\n";
  auto polygon = [&](const std::string& points, int colour) {
    svg += "  <polygon points=\"" + points + "\" fill=\"" + Hex(colours[colour]) + "\"/>\n";
  };
  auto number = [](double value) { return std::to_string(static_cast<int>(std::lround(value))); };
  polygon("0,0 256,0 256,256 0,256", 8);
  polygon("0,0 256,0 " + number(last - b) + "," + number(b) + " " + number(b) + "," + number(b) +
              " " + number(b) + "," + number(last - b) + " 0,256",
          11);
  svg += "  <rect x=\"" + number(b) + "\" y=\"" + number(b) + "\" width=\"" + number(last - 2 * b) +
         "\" height=\"" + number(last - 2 * b) + "\" fill=\"" + Hex(colours[7]) + "\"/>\n";
  for (int i = 0; i < 4; ++i) {
    const double x = layout.CellCentre(i % 2) + 0.5 - 2 * s;
    const double y = layout.CellCentre(i / 2) + 0.5;
    svg += "  <path d=\"M " + number(x) + " " + number(y - 11 * s) + " A " + number(15 * s) + " " +
           number(11 * s) + " 0 0 1 " + number(x) + " " + number(y + 11 * s) + " Z\" fill=\"" +
           Hex(colours[8]) + "\"/>\n";
    svg += "  <circle cx=\"" + number(x) + "\" cy=\"" + number(y) + "\" r=\"" + number(11 * s) +
           "\" fill=\"" + Hex(colours[kPegs[i].body]) + "\"/>\n";
    svg += "  <ellipse cx=\"" + number(x - 4 * s) + "\" cy=\"" + number(y) + "\" rx=\"" +
           number(2 * s) + "\" ry=\"" + number(3 * s) + "\" fill=\"" +
           Hex(colours[kPegs[i].highlight]) + "\"/>\n";
  }
  return svg + "</svg>\n";
}

bool WriteWindowIcon(const fs::path& path, const std::vector<std::uint32_t>& argb) {
  std::ofstream out(path);
  out << "// Generated by kolorix-icons: the window's icon, " << kWindowIconSize << " x "
      << kWindowIconSize << " ARGB words.\n"
      << "constexpr int kWindowIconSize = " << kWindowIconSize << ";\n"
      << "constexpr std::uint32_t kWindowIconPixels[] = {\n";
  char word[16];
  for (std::size_t i = 0; i < argb.size(); ++i) {
    std::snprintf(word, sizeof word, "0x%08x,", argb[i]);
    out << word << ((i + 1) % 8 == 0 ? "\n" : " ");
  }
  out << "};\n";
  return static_cast<bool>(out);
}

std::vector<std::uint32_t> Doubled(const std::vector<std::uint32_t>& pixels, int size) {
  std::vector<std::uint32_t> doubled;
  for (int y = 0; y < 2 * size; ++y) {
    for (int x = 0; x < 2 * size; ++x) doubled.push_back(pixels[(y / 2) * size + x / 2]);
  }
  return doubled;
}

// An icon of `size` pixels, laid out by `layoutFor`.
bool WriteIcon(const fs::path& path, int size, Layout (*layoutFor)(int)) {
  const bool doubled = size > kLargestDrawn;
  const int drawn = doubled ? size / 2 : size;
  DrawIcon(layoutFor(drawn));
  const std::vector<std::uint32_t> pixels = IconPixels(drawn);
  return WriteRgbaPng(path, size, doubled ? Doubled(pixels, drawn) : pixels);
}

bool WriteWebIcons(const fs::path& out) {
  fs::create_directories(out);
  bool written = true;
  for (int size : kWebSizes) {
    written =
        WriteIcon(out / ("kolorix-" + std::to_string(size) + ".png"), size, LayoutFor) && written;
  }
  const fs::path maskable = out / ("kolorix-maskable-" + std::to_string(kMaskableSize) + ".png");
  return WriteIcon(maskable, kMaskableSize, MaskableLayoutFor) && written;
}

bool WriteDesktopIcons(const fs::path& out) {
  bool written = true;
  for (int size : kSizes) {
    DrawIcon(LayoutFor(size));
    const std::vector<std::uint32_t> pixels = IconPixels(size);
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const fs::path directory = out / "hicolor" / name / "apps";
    fs::create_directories(directory);
    written = WriteRgbaPng(directory / "kolorix.png", size, pixels) && written;
    if (size == kWindowIconSize)
      written = WriteWindowIcon(out / "window_icon.inc", pixels) && written;
  }
  fs::create_directories(out / "hicolor" / "scalable" / "apps");
  std::ofstream(out / "hicolor" / "scalable" / "apps" / "kolorix.svg") << IconSvg();
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  const bool web = argc == 3 && std::string(argv[1]) == "--web";
  if (argc != 2 && !web) {
    std::fprintf(stderr, "usage: kolorix-icons [--web] OUTDIR\n");
    return 2;
  }
  const fs::path out = argv[argc - 1];
  // The game's own start-up gives the icons its colour table.
  InstallDevice(std::make_unique<HeadlessDevice>());
  shell::StartGraphics();
  if (!(web ? WriteWebIcons(out) : WriteDesktopIcons(out))) {
    std::fprintf(stderr, "kolorix-icons: cannot write into %s\n", argv[argc - 1]);
    return 1;
  }
  return 0;
}
