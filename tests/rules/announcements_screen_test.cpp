// The announcements as the main screen shows them: written over what the panel holds.
#include <gtest/gtest.h>

#include <string>

#include "board/main_screen.h"
#include "platform/graphics/graphics.h"
#include "rules/announcement_lines.h"
#include "rules/announcements.h"
#include "support/headless_fixture.h"
#include "support/screen_text.h"
#include "ui/buttons.h"
#include "ui/frames.h"

namespace rules {
namespace {

using Pixels = platform::ScreenPixels;

// The message panel with its frame, and some room for lines that run long.
int PanelDifferences(const Pixels& a, const Pixels& b) {
  int differing = 0;
  for (int y = 362; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x <= 330; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * platform::kScreenWidth + x;
      differing += a[i] != b[i];
    }
  }
  return differing;
}

// The picture of a blank panel with the messages written into it one over the other.
// Overwrites the panel.
Pixels PanelShowing(std::initializer_list<ui::MessageLines> messages) {
  ui::ClearMessagePanel();
  for (const auto& message : messages) ui::ShowMessage(message);
  return platform::Screen();
}

ui::MessageLines TrainerWonTopLines() {
  ui::MessageLines lines;
  lines.fill(std::string(37, ' '));
  lines[0] = "         Geschafft !";
  lines[1] = "Das ist die richtige Kombination !";
  lines[2] = "Sie gelangen jetzt aus dem Trainer-";
  lines[3] = "Modus wieder in das richtigen Spiel,";
  lines[4] = "Level I.   Viel Erfolg!";
  return lines;
}

class AnnouncementScreen : public testsupport::HeadlessFixture {
 protected:
  void SetUp() override {
    HeadlessFixture::SetUp();
    board::DrawMainScreen();
  }
};

TEST_F(AnnouncementScreen, TrainerAnnouncementAfterTheButtonPressStandsAlone) {
  for (std::int16_t level = 1; level <= 2; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    AnnounceGame(level, 0);
    Click(420, 12);
    std::int16_t clicked = 0;
    std::int16_t toggle = 0;
    for (int poll = 0; poll < 500 && clicked == 0; ++poll) {
      ui::TrainerButtonClicked(410, 2, clicked, ui::panelHasText, toggle);
    }
    ASSERT_EQ(clicked, 1);
    AnnounceTrainerGame(level);
    const Pixels shown = platform::Screen();
    EXPECT_EQ(ui::panelHasText, 1);
    EXPECT_EQ(PanelDifferences(shown, PanelShowing({TrainerAnnouncementLines(level)})), 0);
    ui::DrawButton(410, 2, "Trainer");
  }
}

TEST_F(AnnouncementScreen, LevelBannerJoinsTheTrainerWinMessage) {
  ui::ShowMessage(TrainerWonTopLines());
  AnnounceGame(1, 1);
  const Pixels shown = platform::Screen();
  EXPECT_EQ(
      PanelDifferences(shown, PanelShowing({TrainerWonTopLines(), GameAnnouncementLines(1, 1)})),
      0);
  EXPECT_GT(PanelDifferences(shown, PanelShowing({GameAnnouncementLines(1, 1)})), 0)
      << "the message above the banner was erased";
}

TEST_F(AnnouncementScreen, FirstAndLaterGames) {
  struct Case {
    std::int16_t level;
    std::int16_t hadPreviousGame;
  };
  for (const Case c : {Case{1, 0}, Case{1, 1}, Case{2, 1}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", had a game " +
                 std::to_string(c.hadPreviousGame));
    ui::ClearMessagePanel();
    AnnounceGame(c.level, c.hadPreviousGame);
    const Pixels shown = platform::Screen();
    EXPECT_EQ(
        PanelDifferences(shown, PanelShowing({GameAnnouncementLines(c.level, c.hadPreviousGame)})),
        0);
  }
}

}  // namespace
}  // namespace rules
