// The eight lines of the announcement that opens each game.
#pragma once

#include <cstdint>

#include "ui/frames.h"

namespace rules {

// A normal game: the greeting before the first game of a run, then the level banner.
ui::MessageLines GameAnnouncementLines(std::int16_t level, std::int16_t hadPreviousGame);
// A trainer game: its title for the level and the note on what trainer mode keeps.
ui::MessageLines TrainerAnnouncementLines(std::int16_t level);

}  // namespace rules
