// The sentences that explain a score in the message panel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/guess_check.h"
#include "ui/frames.h"

namespace rules {

// Writes the explanation of `count` for attempt `attempt` into `lines`, which the
// evaluation has set to 37 spaces; lines no sentence needs keep their spaces.
void FillExplanation(ui::MessageLines& lines, std::int16_t level, std::int16_t attempt,
                     PinCount count);

}  // namespace rules
