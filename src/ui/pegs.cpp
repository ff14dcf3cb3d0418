#include "ui/pegs.h"

#include "platform/graphics/graphics.h"
#include "platform/services.h"

namespace ui {

namespace {

// Arcs from 270 to 90 degrees run through 0: the right half.
void DrawRightHalf(int x, int y, int xRadius, int yRadius) {
  platform::DrawEllipticArc(x, y, 270, 90, xRadius, yRadius);
}

void DrawLeftHalf(int x, int y, int radius) {
  platform::DrawEllipticArc(x, y, 90, 270, radius, radius);
}

// The highlight colour of a peg colour; 0 for a code that is not a peg colour.
int HighlightColour(int colour) {
  switch (colour) {
    case 1:
      return 9;
    case 2:
      return 13;
    case 4:
      return 12;
    case 5:
      return 8;
    case 14:
      return 15;
    case 15:
      return 14;
    default:
      return 0;
  }
}

// A peg drawn again over one of another colour keeps its shadow: the seed is already the
// border colour then, so the fill paints nothing.
void DrawPegShadow(int x, int y) {
  platform::SetDrawingColour(8);
  platform::DrawEllipticArc(x, y, 280, 75, 15, 11);
  platform::DrawEllipticArc(x, y, 300, 55, 11, 11);
  platform::SetSolidFill(8);
  platform::FillEnclosedArea(x + 13, y, 8);
  platform::DrawEllipticArc(x, y, 300, 55, 12, 11);
}

// A black circle with a filled black centre inside an engraved ring.
void DrawEmptyHole(int x, int y, int ringRadius, int centreRadius) {
  DrawRing(x, y, ringRadius);
  platform::SetDrawingColour(0);
  platform::DrawCircle(x, y, centreRadius);
  platform::SetSolidFill(0);
  platform::FillEnclosedArea(x, y, 0);
}

void DrawKeyPin(int x, int y, int bodyColour, int glintColour) {
  platform::SetDrawingColour(6);
  platform::DrawCircle(x, y, 5);
  platform::SetSolidFill(bodyColour);
  platform::FillEnclosedArea(x, y, 6);
  platform::SetPixel(x, y + 1, glintColour);
  platform::SetPixel(x - 2, y - 1, glintColour);
  platform::SetPixel(x - 3, y, glintColour);
  platform::SetDrawingColour(0);
}

}  // namespace

void DrawRing(int x, int y, int r) {
  platform::SetDrawingColour(0);
  platform::DrawCircle(x, y, r);
  platform::SetDrawingColour(11);
  DrawRightHalf(x, y, r + 1, r + 1);
  DrawLeftHalf(x, y, r - 1);
  platform::SetDrawingColour(10);
  DrawRightHalf(x, y, r - 1, r - 1);
  DrawLeftHalf(x, y, r + 1);
}

void DrawHole(int x, int y) {
  DrawEmptyHole(x, y, 10, 7);
}

void DrawKeyHole(int x, int y) {
  DrawEmptyHole(x, y, 5, 2);
}

void DrawPeg(int x, int y, int colour) {
  platform::HidePointer();
  if (!IsPegColour(colour)) {
    platform::ShowPointer();
    return;
  }
  const int highlight = HighlightColour(colour);
  DrawPegShadow(x, y);

  platform::SetDrawingColour(colour);
  platform::SetSolidFill(colour);
  platform::DrawFilledEllipse(x, y, 11, 11);

  platform::SetDrawingColour(highlight);
  platform::SetSolidFill(highlight);
  platform::DrawFilledEllipse(x - 4, y, 2, 3);
  platform::SetPixel(x - 4, y, highlight);
  platform::SetPixel(x + 1, y + 3, highlight);
  platform::ShowPointer();
}

void DrawCoveredPeg(int x, int y) {
  platform::SetDrawingColour(8);
  for (int xRadius = 16; xRadius >= 12; --xRadius) DrawRightHalf(x, y, xRadius, 11);

  platform::SetDrawingColour(6);
  platform::DrawCircle(x, y, 11);
  platform::SetSolidFill(10);
  platform::FillEnclosedArea(x, y, 6);

  platform::SetDrawingColour(11);
  platform::DrawEllipticArc(x - 4, y, 0, 360, 2, 3);
  platform::SetSolidFill(11);
  platform::FillEnclosedArea(x - 4, y, 11);
  platform::SetPixel(x + 1, y + 3, 11);
}

void DrawBlackKeyPin(int x, int y) {
  DrawKeyPin(x, y, 5, 15);
}

void DrawWhiteKeyPin(int x, int y) {
  DrawKeyPin(x, y, 15, 7);
}

}  // namespace ui
