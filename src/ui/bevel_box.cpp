#include "ui/bevel_box.h"

#include "platform/graphics/graphics.h"
#include "platform/services.h"

namespace ui {

namespace {

constexpr int kLeftButton = 1;

void DrawTopLeftBevel(const BoxArea& b, int colour) {
  const int right = b.x + b.width - 1;
  const int bottom = b.y + b.height - 2;
  platform::SetDrawingColour(colour);
  platform::DrawLine(b.x + 1, b.y, right, b.y);
  platform::DrawLine(b.x + 1, b.y, b.x + 1, bottom);
  platform::DrawLine(b.x + 1, b.y + 1, right, b.y + 1);
  platform::DrawLine(b.x + 2, b.y, b.x + 2, bottom);
}

void DrawBottomRightBevel(const BoxArea& b, int colour) {
  const int right = b.x + b.width - 1;
  const int bottom = b.y + b.height - 2;
  platform::SetDrawingColour(colour);
  platform::DrawLine(b.x + 1, bottom, right, bottom);
  platform::DrawLine(right, bottom, right, b.y);
  platform::DrawLine(b.x + 2, bottom - 1, right, bottom - 1);
  platform::DrawLine(right - 1, bottom, right - 1, b.y + 1);
}

void DrawOutline(const BoxArea& b) {
  platform::SetDrawingColour(0);
  platform::DrawRectangle(b.x, b.y - 1, b.x + b.width, b.y + b.height - 1);
}

// Text is drawn transparently, so the face colour at the other state's place erases the
// label there before the black one is drawn at `blackShift`.
void DrawBoxLabel(const BoxArea& b, std::string_view label, int faceColour, int eraseShift,
                  int blackShift) {
  const int centreX = b.x + b.width / 2;
  const int centreY = b.y + b.height / 2;
  platform::SelectFont(platform::kBitmapFont, 1);
  platform::AlignText(platform::kCentreText, platform::kCentreTextVertically);
  platform::SetDrawingColour(faceColour);
  platform::DrawText(centreX + eraseShift, centreY + eraseShift, label);
  platform::SetDrawingColour(0);
  platform::DrawText(centreX + blackShift, centreY + blackShift, label);
}

}  // namespace

void DrawRaisedBox(const BoxArea& box, int faceColour, std::optional<std::string_view> label) {
  platform::HidePointer();
  DrawTopLeftBevel(box, 11);
  DrawBottomRightBevel(box, 10);
  platform::SetDrawingColour(faceColour);
  platform::DrawRectangle(box.x + 3, box.y + 2, box.x + box.width - 3, box.y + box.height - 4);
  platform::SetSolidFill(faceColour);
  platform::FillEnclosedArea(box.x + 4, box.y + 3, faceColour);
  DrawOutline(box);
  if (label) DrawBoxLabel(box, *label, 7, 2, 0);
  platform::ShowPointer();
}

void DrawPressedBox(const BoxArea& box, int fillColour, int hertz,
                    std::optional<std::string_view> label) {
  platform::HidePointer();
  platform::SetSolidFill(fillColour);
  platform::FillEnclosedArea(box.x + 1, box.y, 0);
  DrawTopLeftBevel(box, 8);
  SoundClick(hertz);
  DrawOutline(box);
  if (label) DrawBoxLabel(box, *label, 7, 0, 2);
  platform::ShowPointer();
}

void SoundClick(int hertz) {
  platform::Beep(hertz, kClickToneMs);
}

bool PressStarts(const platform::MouseState& mouse, const BoxArea& a) {
  return (mouse.buttons & kLeftButton) != 0 && a.x < mouse.x && mouse.x < a.x + a.width &&
         a.y < mouse.y && mouse.y < a.y + a.height;
}

void WaitWhileHeld(const BoxArea& a) {
  for (;;) {
    const platform::MouseState mouse = platform::ReadMouse();
    const bool onBox =
        a.x <= mouse.x && mouse.x <= a.x + a.width && a.y <= mouse.y && mouse.y <= a.y + a.height;
    if ((mouse.buttons & kLeftButton) == 0 || !onBox) return;
  }
}

}  // namespace ui
