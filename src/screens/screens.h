// The information screens.
#pragma once

namespace screens {

void ShowIntro();
void ShowInstructions();
void ShowInfo();

}  // namespace screens
