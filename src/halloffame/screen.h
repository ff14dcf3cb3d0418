// The Hall of Fame window.
#pragma once

namespace halloffame {

void ShowHallOfFame();

}  // namespace halloffame
