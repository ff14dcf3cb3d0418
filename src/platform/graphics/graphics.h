// The graphics layer: one program-wide drawing state and a 640 x 480 picture of colour
// numbers 0-15. Every device shows this picture; no device draws into it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// The picture as colour numbers, row by row from the top left.
using ScreenPixels = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;
const ScreenPixels& Screen();
// Grows by one whenever a pixel may have changed; devices present when it moves.
std::uint64_t ScreenGeneration();

struct Rgb {
  std::uint8_t r, g, b;
};

// Colour table: 16 colour numbers, each showing one of 64 hardware colour registers
// whose components keep only their low six bits.
void ResetColourTable();  // the standard 16-colour table
void LoadColourRegister(int reg, int red, int green, int blue);
void ShowRegisterForNumber(int number, int reg);
// The 0-63 components a colour number shows now, and the same scaled to 8 bits.
std::array<std::uint8_t, 3> ColourComponents(int number);
Rgb ColourRgb(int number);
std::array<Rgb, 16> ColourTableRgb();

// Resets drawing colour (15), fill colour (15), background (0), text style (bitmap font,
// size 1, left/top), viewport (whole screen, clipping on) and the colour table.
void ResetDrawingState();

void SetDrawingColour(int colour);
int DrawingColour();
void SetSolidFill(int colour);
int FillColour();
void SetBackgroundColour(int colour);
int BackgroundColour();

// All coordinates are relative to the viewport's top-left corner.
void SetPixel(int x, int y, int colour);
int PixelAt(int x, int y);  // 0 outside the screen
void DrawLine(int x1, int y1, int x2, int y2);
void DrawRectangle(int left, int top, int right, int bottom);
void DrawCircle(int x, int y, int radius);
// Angles in degrees, 0 to the right, counter-clockwise; through 0 when start > end.
void DrawEllipticArc(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius);
void DrawArc(int x, int y, int startAngle, int endAngle, int radius);
// Inside in the fill colour, outline in the drawing colour.
void DrawFilledEllipse(int x, int y, int xRadius, int yRadius);
// Paints every 4-connected pixel reachable from the seed whose colour is not `border`.
void FillEnclosedArea(int x, int y, int border);

enum Font : int { kBitmapFont = 0, kTriplexFont = 1, kGothicFont = 4 };
enum HorizontalJustify : int { kLeftText = 0, kCentreText = 1, kRightText = 2 };
enum VerticalJustify : int { kBottomText = 0, kCentreTextVertically = 1, kTopText = 2 };
void SelectFont(int font, int size);
void AlignText(int horizontal, int vertical);
int TextFont();
int TextSize();
int TextHorizontalJustify();
int TextVerticalJustify();
// Text in code page 437, glyph pixels only, in the drawing colour.
void DrawText(int x, int y, std::string_view cp437);
int MeasureTextWidth(std::string_view cp437);
int MeasureTextHeight(std::string_view cp437);

struct DrawingArea {
  int left, top, right, bottom;
  bool clip;
};
void SetDrawingArea(int left, int top, int right, int bottom, bool clip);
DrawingArea CurrentDrawingArea();
void ClearDrawingArea();  // fills the viewport with the background colour
void ClearScreen();       // whole screen to the background colour; viewport becomes the screen
int MaxX();               // 639
int MaxY();               // 479

// Screen images: 6 + 4 * ceil(w / 8) * h bytes; 0 when that exceeds 65,535.
unsigned ImageByteCount(int left, int top, int right, int bottom);
// Captures the rectangle (corners inclusive, viewport-relative) into `image`, resized to
// ImageByteCount. An empty result when the size is 0.
void CaptureImage(int left, int top, int right, int bottom, std::vector<std::uint8_t>& image);
// Copies the image back with its top-left corner at (x, y); malformed images draw nothing.
void PasteImage(int x, int y, const std::vector<std::uint8_t>& image);

}  // namespace platform
