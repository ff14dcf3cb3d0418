// Buttons: drawing and the click operations the polling loops call.
#pragma once

#include <cstdint>
#include <string_view>

namespace ui {

void DrawButton(int x, int y, std::string_view label);
void DrawButtonPressed(int x, int y, std::string_view label);
void DrawBigButton(int x, int y, std::string_view label);
void DrawBigButtonPressed(int x, int y, std::string_view label);

bool ButtonClicked(int x, int y, std::int16_t& panelFlag, std::string_view label);
void OkButtonClicked(int x, int y, std::int16_t& clicked, std::int16_t& panelFlag);
void TrainerButtonClicked(int x, int y, std::int16_t& clicked, std::int16_t& panelFlag,
                          std::int16_t& trainerToggle);
void LevelButtonClicked(int x, int y, std::int16_t& clicked, std::int16_t& panelFlag,
                        std::string_view label);

}  // namespace ui
