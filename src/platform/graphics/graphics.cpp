// The program-wide drawing state, the colour table, pixels, lines and viewports.
#include "platform/graphics/graphics.h"

#include <algorithm>
#include <utility>

#include "platform/graphics/graphics_internal.h"

namespace platform {
namespace {

constexpr int kRegisterCount = 64;
constexpr int kColourCount = 16;

struct DrawingState {
  int drawingColour = 15;
  int fillColour = 15;
  int backgroundColour = 0;
  int font = kBitmapFont;
  int size = 1;
  int horizontal = kLeftText;
  int vertical = kTopText;
  DrawingArea viewport{0, 0, kScreenWidth - 1, kScreenHeight - 1, true};
};

struct ColourTable {
  std::array<std::array<std::uint8_t, 3>, kRegisterCount> registers{};
  std::array<int, kColourCount> shownRegister{};
};

ScreenPixels screen{};
std::uint64_t generation = 0;
DrawingState state;

// Register n of the standard table: bits 2, 1, 0 add two thirds of red, green, blue;
// bits 5, 4, 3 add one third.
std::array<std::uint8_t, 3> StandardRegister(int n) {
  auto component = [n](int strongBit, int weakBit) {
    return static_cast<std::uint8_t>(((n >> strongBit) & 1) * 42 + ((n >> weakBit) & 1) * 21);
  };
  return {component(2, 5), component(1, 4), component(0, 3)};
}

ColourTable StandardColourTable() {
  ColourTable table;
  for (int n = 0; n < kRegisterCount; ++n) table.registers[n] = StandardRegister(n);
  constexpr std::array<int, kColourCount> kShown{0,  1,  2,  3,  4,  5,  20, 7,
                                                 56, 57, 58, 59, 60, 61, 62, 63};
  table.shownRegister = kShown;
  return table;
}

ColourTable colourTable = StandardColourTable();

bool ValidViewport(int left, int top, int right, int bottom) {
  return left >= 0 && top >= 0 && right < kScreenWidth && bottom < kScreenHeight && left <= right &&
         top <= bottom;
}

}  // namespace

namespace raster {

Target::Target()
    : pixels_(screen.data()),
      clip_(ActiveClip()),
      columnsAfterLeft_(static_cast<std::uint64_t>(clip_.right - clip_.left)),
      rowsBelowTop_(static_cast<std::uint64_t>(clip_.bottom - clip_.top)),
      originX_(state.viewport.left),
      originY_(state.viewport.top) {
  ++generation;
}

void Target::Span(std::int64_t x1, std::int64_t x2, std::int64_t y, std::uint8_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y < clip_.top || y > clip_.bottom) return;
  x1 = std::max(x1, clip_.left);
  x2 = std::min(x2, clip_.right);
  if (x1 > x2) return;
  std::fill(pixels_ + y * kScreenWidth + x1, pixels_ + y * kScreenWidth + x2 + 1, colour);
}

void Target::Column(std::int64_t x, std::int64_t y1, std::int64_t y2, std::uint8_t colour) {
  if (x < clip_.left || x > clip_.right) return;
  y1 = std::max(y1, clip_.top);
  y2 = std::min(y2, clip_.bottom);
  for (std::int64_t y = y1; y <= y2; ++y) pixels_[y * kScreenWidth + x] = colour;
}

ClipRect ActiveClip() {
  const DrawingArea& v = state.viewport;
  if (v.clip) return {v.left, v.top, v.right, v.bottom};
  return {0, 0, kScreenWidth - 1, kScreenHeight - 1};
}

std::uint8_t ColourByte(int colour) {
  return static_cast<std::uint8_t>(colour & 15);
}

}  // namespace raster

const ScreenPixels& Screen() {
  return screen;
}
std::uint64_t ScreenGeneration() {
  return generation;
}

void ResetColourTable() {
  colourTable = StandardColourTable();
  ++generation;  // the picture looks different even though no number changed
}

void LoadColourRegister(int reg, int red, int green, int blue) {
  if (reg < 0 || reg >= kRegisterCount) return;
  colourTable.registers[reg] = {static_cast<std::uint8_t>(red & 63),
                                static_cast<std::uint8_t>(green & 63),
                                static_cast<std::uint8_t>(blue & 63)};
  ++generation;
}

void ShowRegisterForNumber(int number, int reg) {
  if (number < 0 || number >= kColourCount || reg < 0 || reg >= kRegisterCount) return;
  colourTable.shownRegister[number] = reg;
  ++generation;
}

std::array<std::uint8_t, 3> ColourComponents(int number) {
  return colourTable.registers[colourTable.shownRegister[number & 15]];
}

Rgb ColourRgb(int number) {
  auto scale = [](std::uint8_t c) { return static_cast<std::uint8_t>((c * 255 + 31) / 63); };
  auto [r, g, b] = ColourComponents(number);
  return {scale(r), scale(g), scale(b)};
}

std::array<Rgb, 16> ColourTableRgb() {
  std::array<Rgb, 16> table{};
  for (int n = 0; n < kColourCount; ++n) table[n] = ColourRgb(n);
  return table;
}

void ResetDrawingState() {
  state = DrawingState{};
  ResetColourTable();
}

void SetDrawingColour(int colour) {
  state.drawingColour = colour & 15;
}
int DrawingColour() {
  return state.drawingColour;
}
void SetSolidFill(int colour) {
  state.fillColour = colour & 15;
}
int FillColour() {
  return state.fillColour;
}
void SetBackgroundColour(int colour) {
  state.backgroundColour = colour & 15;
}
int BackgroundColour() {
  return state.backgroundColour;
}

void SelectFont(int font, int size) {
  state.font = font;
  state.size = size;
}
void AlignText(int horizontal, int vertical) {
  state.horizontal = horizontal;
  state.vertical = vertical;
}
int TextFont() {
  return state.font;
}
int TextSize() {
  return state.size;
}
int TextHorizontalJustify() {
  return state.horizontal;
}
int TextVerticalJustify() {
  return state.vertical;
}

void SetPixel(int x, int y, int colour) {
  raster::Target target;
  target.Plot(target.originX() + x, target.originY() + y, raster::ColourByte(colour));
}

int PixelAt(int x, int y) {
  const std::int64_t ax = std::int64_t{state.viewport.left} + x;
  const std::int64_t ay = std::int64_t{state.viewport.top} + y;
  if (ax < 0 || ay < 0 || ax >= kScreenWidth || ay >= kScreenHeight) return 0;
  return screen[ay * kScreenWidth + ax];
}

void DrawLine(int x1, int y1, int x2, int y2) {
  raster::Target target;
  const std::int64_t ox = target.originX(), oy = target.originY();
  raster::RasterLine(target, ox + x1, oy + y1, ox + x2, oy + y2,
                     raster::ColourByte(state.drawingColour));
}

void DrawRectangle(int left, int top, int right, int bottom) {
  raster::Target target;
  const std::int64_t l = target.originX() + left, r = target.originX() + right;
  const std::int64_t t = target.originY() + top, b = target.originY() + bottom;
  const std::uint8_t colour = raster::ColourByte(state.drawingColour);
  raster::RasterLine(target, l, t, r, t, colour);
  raster::RasterLine(target, r, t, r, b, colour);
  raster::RasterLine(target, r, b, l, b, colour);
  raster::RasterLine(target, l, b, l, t, colour);
}

// An invalid rectangle (outside the screen or inside out) leaves the viewport as it was.
void SetDrawingArea(int left, int top, int right, int bottom, bool clip) {
  if (!ValidViewport(left, top, right, bottom)) return;
  state.viewport = {left, top, right, bottom, clip};
}

DrawingArea CurrentDrawingArea() {
  return state.viewport;
}

void ClearDrawingArea() {
  raster::Target target;
  const DrawingArea& v = state.viewport;
  const std::uint8_t colour = raster::ColourByte(state.backgroundColour);
  for (int y = v.top; y <= v.bottom; ++y) {
    std::fill(screen.begin() + y * kScreenWidth + v.left,
              screen.begin() + y * kScreenWidth + v.right + 1, colour);
  }
}

void ClearScreen() {
  ++generation;
  screen.fill(raster::ColourByte(state.backgroundColour));
  state.viewport = {0, 0, kScreenWidth - 1, kScreenHeight - 1, true};
}

int MaxX() {
  return kScreenWidth - 1;
}
int MaxY() {
  return kScreenHeight - 1;
}

}  // namespace platform
