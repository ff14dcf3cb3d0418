// Colour fields and the choice of the colour to place.
#pragma once

#include <cstdint>

namespace ui {

void DrawColourField(int x, int y, int colour);
void DrawColourFieldPressed(int x, int y, int colour);
void ColourFieldClicked(int x, int y, std::int16_t& selectedColour, int colour,
                        std::int16_t& panelFlag);

}  // namespace ui
