// Frames, labels and the message panel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

// The eight lines of one message, code page 437; a line of spaces draws nothing.
using MessageLines = std::array<std::string, 8>;
// A full line of the panel: 37 characters end at its right edge.
inline constexpr std::size_t kMessageLineWidth = 37;
// Eight lines of `width` spaces each.
MessageLines BlankMessageLines(std::size_t width = kMessageLineWidth);

// 1 while the message panel may hold text; presses on the main screen blank it then.
extern std::int16_t panelHasText;

void DrawFrame(int x1, int y1, int x2, int y2);
void DrawEtchedFrame(int x1, int y1, int x2, int y2);
void DrawLabel(int x, int y, std::string_view text);
void ClearMessagePanel();
void ShowMessage(const MessageLines& lines);

}  // namespace ui
