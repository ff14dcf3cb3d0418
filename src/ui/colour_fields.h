// Colour fields and the choice of the colour to place.
#pragma once

#include <cstdint>

namespace ui {

// Where the selected colour is shown, beside "Ausgesuchte Farbe:" on the main screen.
inline constexpr int kSelectedColourX = 480;
inline constexpr int kSelectedColourY = 445;

void DrawColourField(int x, int y, int colour);
void DrawColourFieldPressed(int x, int y, int colour);
void ColourFieldClicked(int x, int y, std::int16_t& selectedColour, int colour,
                        std::int16_t& panelFlag);
// Shows `colour` as the selected one.
void ShowSelectedColour(int colour);

}  // namespace ui
