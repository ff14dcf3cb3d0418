// The bevelled box behind buttons and colour fields, and the press handling they share.
#pragma once

#include <optional>
#include <string_view>

#include "platform/device.h"

namespace ui {

struct BoxArea {
  int x, y;  // top-left of the bevel; the black outline starts one row higher
  int width, height;
};

constexpr int kClickToneMs = 10;

// A label is drawn in the 8 x 8 font, centred; without one the text settings stay as they
// were. Both drawings hide the pointer and leave the drawing colour at 0.
void DrawRaisedBox(const BoxArea& box, int faceColour, std::optional<std::string_view> label);
// Expects the box already drawn there: its fill starts on the top bevel.
void DrawPressedBox(const BoxArea& box, int fillColour, int hertz,
                    std::optional<std::string_view> label);

void SoundClick(int hertz);

// A press starts strictly inside the box with the left button down (the inside is noted as
// a target for a finger's press)...
bool PressStarts(const platform::MouseState& mouse, const BoxArea& hitArea);
// ...and goes on, polling the mouse, while the left button stays down on the box or its edge.
void WaitWhileHeld(const BoxArea& holdArea);

}  // namespace ui
