#include "rules/announcements.h"

#include "rules/announcement_lines.h"
#include "ui/frames.h"

namespace rules {

// Neither clears the panel: a button press has done that already, and after a won
// trainer game its message is meant to stay above the new banner.
void AnnounceGame(std::int16_t level, std::int16_t hadPreviousGame) {
  ui::ShowMessage(GameAnnouncementLines(level, hadPreviousGame));
}

void AnnounceTrainerGame(std::int16_t level) {
  ui::ShowMessage(TrainerAnnouncementLines(level));
}

}  // namespace rules
