#include "ui/frames.h"

#include "platform/graphics/graphics.h"
#include "platform/services.h"

namespace ui {

std::int16_t panelHasText = 0;

namespace {

// The blanked area of the message panel, corners inclusive.
constexpr int kPanelLeft = 14;
constexpr int kPanelTop = 370;
constexpr int kPanelRight = 311;
constexpr int kPanelBottom = 466;

constexpr int kMessageLeft = 17;
constexpr int kMessageFirstCentre = 378;
constexpr int kMessagePitch = 12;

// The two grey outlines of a frame; the groove between them is left alone.
void DrawFrameOutlines(int x1, int y1, int x2, int y2) {
  platform::SetDrawingColour(10);
  platform::DrawLine(x1, y1, x2 + 2, y1);
  platform::DrawLine(x1, y1, x1, y2 + 2);
  platform::DrawLine(x2, y2, x1 + 2, y2);
  platform::DrawLine(x2, y2, x2, y1 + 2);

  platform::SetDrawingColour(11);
  platform::DrawLine(x1 + 2, y1 + 2, x1 + 2, y2);
  platform::DrawLine(x1 + 2, y1 + 2, x2, y1 + 2);
  platform::DrawLine(x2 + 2, y1, x2 + 2, y2 + 2);
  platform::DrawLine(x2 + 2, y2 + 2, x1 + 1, y2 + 2);
}

}  // namespace

void DrawFrame(int x1, int y1, int x2, int y2) {
  platform::SetDrawingColour(0);
  platform::DrawRectangle(x1 + 1, y1 + 1, x2 + 1, y2 + 1);
  DrawFrameOutlines(x1, y1, x2, y2);
}

void DrawEtchedFrame(int x1, int y1, int x2, int y2) {
  DrawFrameOutlines(x1, y1, x2, y2);
}

void DrawLabel(int x, int y, std::string_view text) {
  platform::AlignText(platform::kLeftText, platform::kCentreTextVertically);
  platform::SetDrawingColour(11);
  platform::DrawText(x + 1, y + 1, text);
  platform::SetDrawingColour(10);
  platform::DrawText(x - 1, y - 1, text);
  platform::SetDrawingColour(0);
  platform::DrawText(x, y, text);
}

MessageLines BlankMessageLines(std::size_t width) {
  MessageLines lines;
  lines.fill(std::string(width, ' '));
  return lines;
}

void ClearMessagePanel() {
  platform::HidePointer();
  platform::SetDrawingArea(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom, false);
  platform::ClearDrawingArea();
  platform::SetDrawingArea(0, 0, platform::kScreenWidth - 1, platform::kScreenHeight - 1, false);
  platform::ShowPointer();
}

void ShowMessage(const MessageLines& lines) {
  platform::HidePointer();
  panelHasText = 1;
  platform::SetDrawingColour(15);
  platform::AlignText(platform::kLeftText, platform::kCentreTextVertically);
  int centreY = kMessageFirstCentre;
  for (const std::string& line : lines) {
    platform::DrawText(kMessageLeft, centreY, line);
    centreY += kMessagePitch;
  }
  platform::ShowPointer();
}

}  // namespace ui
