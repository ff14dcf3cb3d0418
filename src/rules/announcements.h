// The messages that open each game.
#pragma once

#include <cstdint>

namespace rules {

void AnnounceGame(std::int16_t level, std::int16_t hadPreviousGame);
void AnnounceTrainerGame(std::int16_t level);

}  // namespace rules
