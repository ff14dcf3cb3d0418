// The type specimen: kolorix-specimen OUT.png
//
// Top left, the 256 glyphs of the 8 x 8 font, code c with its cell's top-left pixel at
// (16 * (c mod 16), 16 * (c div 16)). Right of them the stroked titles at the sizes the
// game uses, each against guide lines at the heights its screen fixes (shifted right by
// kTitleShift). Below, lines, circles, arcs, filled ellipses and flood fills.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/files/file_names.h"
#include "platform/graphics/cp437.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/png_writer.h"
#include "platform/headless/headless_device.h"
#include "shell/startup.h"

namespace {

using namespace platform;

constexpr int kTitleShift = 264;

void DrawGlyphGrid() {
  SelectFont(kBitmapFont, 1);
  AlignText(kLeftText, kTopText);
  SetDrawingColour(15);
  for (int c = 0; c < 256; ++c) {
    DrawText(16 * (c % 16), 16 * (c / 16), std::string(1, static_cast<char>(c)));
  }
}

void GuideLine(int y, int colour) {
  SetDrawingColour(colour);
  DrawLine(kTitleShift, y, 639, y);
}

void Title(int font, int size, int x, int y, const std::string& text, int colour) {
  SelectFont(font, size);
  AlignText(kLeftText, kCentreTextVertically);
  SetDrawingColour(colour);
  DrawText(kTitleShift + x, y, text);
}

void DrawTitles() {
  // The instructions heading above its frame at y = 27.
  GuideLine(27, 8);
  Title(kGothicFont, 4, 90, 8, "Kolorix v1.1 - Anleitung", 15);
  // The main screen's title between the frame at y = 29 and the board at y = 120.
  GuideLine(29, 8);
  GuideLine(120, 8);
  GuideLine(50, 1);
  Title(kGothicFont, 9, 90, 50, "Kolorix", 14);
  Title(kTriplexFont, 5, 10, 150, ToCp437("Wendrath präsentiert :"), 13);
  // The Hall of Fame window's top edge at y = 180; its label is 20 below.
  GuideLine(180, 8);
  Title(kGothicFont, 5, 50, 200, "Hall of Fame", 11);
  Title(kTriplexFont, 4, 10, 235, ToCp437("Größe 4: äöü ÄÖÜ ß"), 15);
}

void DrawLineFan(int cx, int cy) {
  for (int i = 0; i < 24; ++i) {
    SetDrawingColour(1 + i % 15);
    const int dx = (i % 6) * 12 - 30, dy = (i / 6) * 12 - 18;
    DrawLine(cx, cy, cx + dx * 2, cy + dy * 2);
  }
  SetDrawingColour(15);
  DrawRectangle(cx - 64, cy - 44, cx + 64, cy + 44);
}

// The peg of the board, drawn the way the game draws it: shadow arcs and their fill,
// body, highlight.
void DrawPegLike(int x, int y, int colour, int highlight) {
  SetDrawingColour(8);
  DrawEllipticArc(x, y, 280, 75, 15, 11);
  DrawEllipticArc(x, y, 300, 55, 11, 11);
  SetSolidFill(8);
  FillEnclosedArea(x + 13, y, 8);
  DrawEllipticArc(x, y, 300, 55, 12, 11);
  SetDrawingColour(colour);
  SetSolidFill(colour);
  DrawFilledEllipse(x, y, 11, 11);
  SetDrawingColour(highlight);
  SetSolidFill(highlight);
  DrawFilledEllipse(x - 4, y, 2, 3);
  SetPixel(x - 4, y, highlight);
  SetPixel(x + 1, y + 3, highlight);
}

void DrawShapes() {
  SetDrawingArea(0, 260, 639, 479, true);
  SetSolidFill(7);
  FillEnclosedArea(320, 100, 15);  // the lower band in the main screen's grey
  DrawLineFan(70, 60);
  const int ringColours[] = {6, 1, 2, 4, 9, 12, 0};
  for (int i = 0; i < 7; ++i) {
    SetDrawingColour(ringColours[i]);
    DrawCircle(200, 60, 4 + 6 * i);
  }
  SetSolidFill(14);
  FillEnclosedArea(200, 60, 6);  // the innermost ring holds this fill
  for (int a = 0; a < 360; a += 45) {
    SetDrawingColour(a / 45 + 1);
    DrawArc(300, 60, a, a + 40, 36);
    DrawEllipticArc(300, 60, a + 20, a + 45, 24, 12);
  }
  SetDrawingColour(0);
  SetSolidFill(12);
  DrawFilledEllipse(390, 60, 40, 20);
  SetDrawingColour(5);
  SetSolidFill(9);
  DrawFilledEllipse(470, 60, 20, 40);
  SetDrawingColour(4);
  SetSolidFill(2);
  DrawFilledEllipse(560, 60, 50, 35);
  SetDrawingColour(15);
  DrawCircle(560, 60, 20);
  SetSolidFill(13);
  FillEnclosedArea(560, 60, 15);  // fills through the ellipse's green up to the white ring
  const int pegColours[6][2] = {{1, 9}, {2, 13}, {4, 12}, {5, 8}, {14, 15}, {15, 14}};
  for (int i = 0; i < 6; ++i) DrawPegLike(40 + 53 * i, 160, pegColours[i][0], pegColours[i][1]);
  SetDrawingColour(0);
  DrawRectangle(360, 130, 630, 200);
  for (int i = 0; i < 9; ++i) DrawLine(360 + 30 * i, 130, 390 + 30 * i, 200);
  SetSolidFill(2);
  FillEnclosedArea(365, 190, 0);
  SetSolidFill(11);
  FillEnclosedArea(400, 135, 0);
  SetDrawingArea(0, 0, 639, 479, true);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kolorix-specimen OUT.png\n");
    return 2;
  }
  // The game's own start-up gives the sheet its colour table and a cleared screen.
  InstallDevice(std::make_unique<HeadlessDevice>());
  shell::StartGraphics();
  DrawGlyphGrid();
  DrawTitles();
  DrawShapes();
  if (!WritePng(PathOf(argv[1]), Screen(), ColourTableRgb())) {
    std::fprintf(stderr, "kolorix-specimen: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
