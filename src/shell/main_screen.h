// The main screen's layout and its board images.
#pragma once

#include <cstdint>

namespace shell {

void DrawMainScreen();
void CapHiddenColumn();
void ResetBoard();
void ShowAttemptNumber(std::int16_t n);

}  // namespace shell
