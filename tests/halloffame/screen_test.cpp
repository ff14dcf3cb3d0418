#include "halloffame/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "halloffame/record.h"
#include "halloffame/table.h"
#include "platform/graphics/font_data.h"
#include "platform/graphics/graphics.h"
#include "platform/headless/scripted_input.h"
#include "platform/services.h"
#include "support/headless_fixture.h"
#include "support/scratch_directory.h"
#include "support/screen_text.h"
#include "ui/buttons.h"
#include "ui/frames.h"
#include "ui/popup_window.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadLine;

constexpr std::int64_t kPlenty = 100'000'000;
// The window's corner on the screen; the layout is given relative to it.
constexpr int kX = 150;
constexpr int kY = 30;

int RowCentre(int row) {
  return kY + 26 * row + 62;
}

// One scripted input at a virtual time, relative to the start of the run.
struct Step {
  std::uint64_t at;
  platform::ScriptedInput input;
};
Step MouseAt(std::uint64_t at, int x, int y, int buttons) {
  return {at, {.kind = platform::ScriptedInput::kMouse, .x = x, .y = y, .buttons = buttons}};
}
Step KeyAt(std::uint64_t at, char code) {
  return {at, {.kind = platform::ScriptedInput::kKeys, .keys = {code}}};
}
std::vector<Step> ClickAt(std::uint64_t at, int x, int y, int buttons = 1) {
  return {MouseAt(at, x, y, buttons), MouseAt(at + 40, x, y, 0)};
}
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// A click on the window's "O.K." button.
std::vector<Step> ClickOk(std::uint64_t at) {
  return ClickAt(at, 300, 400);
}

class HallOfFameScreenTest : public testsupport::HeadlessFixture {
 protected:
  void SetUp() override {
    HeadlessFixture::SetUp();
    Use(kPlenty, kPlenty);
    halloffame::ClearHallOfFame();
    halloffame::LoadHallOfFame();  // no file here: the defaults
  }

  // A fresh device with this much free heap and disk, a picture standing in for the board,
  // a message in the panel, and the pointer shown as in the main loop.
  void Use(std::int64_t freeHeap, std::int64_t freeDisk) {
    platform::HeadlessDevice::Config config;
    config.freeHeap = freeHeap;
    config.freeDisk = freeDisk;
    InstallFresh(config);
    ui::tempFileCounter = 0;
    platform::SetDrawingArea(0, 0, 639, 479, false);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) platform::SetPixel(x, y, (x * 5 + y * 3) % 16);
    }
    ui::ClearMessagePanel();
    ui::ShowMessage({"  Das Spiel beginnt", "", "", "", "", "", "", ""});
    ui::DrawButton(545, 100, "Fames");  // leaves the 8 x 8 font set, as the real press does
    platform::ShowPointer();
  }

  // Runs ShowHallOfFame against the steps, keeping a copy of the screen and of the
  // temporary files `snapshotAt` milliseconds in. Returns the milliseconds it took.
  std::uint64_t Run(std::vector<Step> steps, std::uint64_t snapshotAt = 50) {
    std::stable_sort(steps.begin(), steps.end(),
                     [](const Step& a, const Step& b) { return a.at < b.at; });
    const std::uint64_t start = NowMs();
    std::size_t next = 0;
    const std::uint64_t last = steps.empty() ? 0 : steps.back().at;
    Device().SetTickHook([&, start](std::uint64_t now) {
      while (next < steps.size() && start + steps[next].at <= now) {
        platform::ApplyInput(Device(), steps[next++].input);
      }
      if (!snapshot && now >= start + snapshotAt) {
        snapshot = platform::Screen();
        snapshotFiles = TempFiles();
      }
      if (now > start + std::max(last, snapshotAt) + 5000) throw platform::InputExhausted{};
    });
    // The hook refers to this frame, so it goes however the run ends.
    struct Unhook {
      platform::HeadlessDevice& device;
      ~Unhook() { device.SetTickHook(nullptr); }
    } unhook{Device()};
    halloffame::ShowHallOfFame();
    return NowMs() - start;
  }

  static std::vector<std::string> TempFiles() { return testsupport::NamesStartingWith("WIN"); }
  static std::string Contents(const std::string& name) { return testsupport::FileText(name); }
  static void ExpectWholeScreenUnclipped() {
    testsupport::ExpectDrawingArea(0, 0, 639, 479, false);
  }
  int CountInSnapshot(int l, int t, int r, int b, int colour) const {
    int count = 0;
    for (int y = t; y <= b; ++y) {
      for (int x = l; x <= r; ++x)
        count += (*snapshot)[static_cast<std::size_t>(y) * 640 + x] == colour;
    }
    return count;
  }
  std::size_t TonesSince(std::uint64_t ms) {
    return static_cast<std::size_t>(
        std::count_if(Device().Tones().begin(), Device().Tones().end(),
                      [ms](const platform::ToneRecord& t) { return t.startMs >= ms; }));
  }

  std::optional<platform::ScreenPixels> snapshot;
  std::vector<std::string> snapshotFiles;

 private:
  testsupport::ScratchDirectory scratch_;
};

std::string Padded(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

// The 8 x 8 text in a copy of the screen: each cell's pixels of `colour` must be exactly one
// glyph; a cell without any reads as a space.
std::string ReadSnapshotLine(const platform::ScreenPixels& pixels, int x, int yCentre, int length,
                             int colour) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    std::uint8_t rows[8] = {};
    bool blank = true;
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        const int px = x + 8 * i + c, py = yCentre - 4 + r;
        if (pixels[static_cast<std::size_t>(py) * 640 + px] == colour) {
          rows[r] |= static_cast<std::uint8_t>(0x80 >> c);
        }
      }
      blank = blank && rows[r] == 0;
    }
    char read = blank ? ' ' : '?';
    for (int code = 1; code < 256 && !blank && read == '?'; ++code) {
      if (std::equal(rows, rows + 8, platform::fonts::kBitmapGlyphs[code])) {
        read = static_cast<char>(code);
      }
    }
    text += read;
  }
  return text;
}

TEST_F(HallOfFameScreenTest, DefaultTableIsShownAndClosingPutsEverythingBack) {
  for (bool inFiles : {false, true}) {
    SCOPED_TRACE(inFiles ? "picture in files" : "picture in memory");
    Use(inFiles ? 0 : kPlenty, kPlenty);
    snapshot.reset();
    const platform::ScreenPixels before = platform::Screen();
    const std::uint64_t start = NowMs();
    const std::uint64_t took = Run(ClickOk(100));
    EXPECT_GE(took, 140u);

    ASSERT_TRUE(snapshot);
    const platform::ScreenPixels& shown = *snapshot;
    EXPECT_EQ(snapshotFiles,
              inFiles ? std::vector<std::string>{"WIN00002.TMP"} : std::vector<std::string>{});
    EXPECT_EQ(ReadSnapshotLine(shown, kX + 110, kY + 70, 28, 0), "Name          Versuche Level");
    EXPECT_EQ(ReadSnapshotLine(shown, kX + 35, kY + 350, 32, 0),
              "Kolorix - das Spiel der Meister!");
    EXPECT_EQ(ReadSnapshotLine(shown, kX + 135 + 37 - 16, kY + 365 + 12, 4, 0), "O.K.");
    EXPECT_EQ(ReadSnapshotLine(shown, kX + 40, RowCentre(1), 21, 0),
              Padded("    Kolorix 1.1   ", 21));
    for (int row = 1; row <= 10; ++row) {
      SCOPED_TRACE(row);
      const std::string number = std::to_string(row);
      EXPECT_EQ(ReadSnapshotLine(shown, kX + 18, RowCentre(row), 2, 0), Padded(number, 2));
      EXPECT_EQ(ReadSnapshotLine(shown, kX + 40, RowCentre(row), 21, 0),
                Padded(halloffame::hallOfFame[row - 1].name, 21));
      EXPECT_EQ(ReadSnapshotLine(shown, kX + 247, RowCentre(row), 2, 0), "10");
      EXPECT_EQ(ReadSnapshotLine(shown, kX + 305, RowCentre(row), 2, 0), "I ");
    }
    for (int row = 5; row <= 10; ++row) EXPECT_TRUE(halloffame::hallOfFame[row - 1].name.empty());
    // The Gothic title, the four pegs in their colours, the raised border.
    EXPECT_GT(CountInSnapshot(kX + 50, kY + 5, kX + 250, kY + 35, 0), 100);
    EXPECT_GT(CountInSnapshot(kX + 2, kY + 2, kX + 24, kY + 24, 1), 100);
    EXPECT_GT(CountInSnapshot(kX + 314, kY + 2, kX + 336, kY + 24, 2), 100);
    EXPECT_GT(CountInSnapshot(kX + 2, kY + 376, kX + 24, kY + 398, 14), 100);
    EXPECT_GT(CountInSnapshot(kX + 314, kY + 376, kX + 336, kY + 398, 4), 100);
    EXPECT_EQ(shown[30 * 640 + 300], 11);
    EXPECT_EQ(shown[430 * 640 + 300], 8);

    EXPECT_TRUE(platform::Screen() == before);
    EXPECT_TRUE(TempFiles().empty());
    ExpectWholeScreenUnclipped();
    EXPECT_TRUE(platform::PointerShown());
    EXPECT_EQ(ui::panelHasText, 1);
    EXPECT_EQ(TonesSince(start), 1u);  // the press of "O.K."
  }
}

TEST_F(HallOfFameScreenTest, EachOpeningTakesTheNextTwoFileNumbers) {
  Use(0, kPlenty);
  Run(ClickOk(100));
  EXPECT_EQ(snapshotFiles, std::vector<std::string>{"WIN00002.TMP"});
  EXPECT_EQ(ui::tempFileCounter, 2);
  snapshot.reset();
  Run(ClickOk(100));
  EXPECT_EQ(snapshotFiles, std::vector<std::string>{"WIN00004.TMP"});
  EXPECT_EQ(ui::tempFileCounter, 4);
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(HallOfFameScreenTest, EntriesShowNameAttemptsAndKnownLevelsOnly) {
  const std::string longName(40, '\xDB');
  halloffame::hallOfFame[0] = {"ABCDEFGHIJKLMNOPQRSTU", 1, 1};
  halloffame::hallOfFame[1] = {longName, 10, 1};
  halloffame::hallOfFame[2] = {"Null", 3, 0};
  halloffame::hallOfFame[3] = {"Drei", 4, 3};
  halloffame::hallOfFame[4] = {"Zwei", 7, 2};
  const platform::ScreenPixels before = platform::Screen();
  Run(ClickOk(100));
  ASSERT_TRUE(snapshot);
  const platform::ScreenPixels& shown = *snapshot;

  // Twenty-one characters end inside the name box (its inner edge is window x 225).
  EXPECT_EQ(ReadSnapshotLine(shown, kX + 40, RowCentre(1), 21, 0), "ABCDEFGHIJKLMNOPQRSTU");
  EXPECT_EQ(CountInSnapshot(kX + 40 + 168, RowCentre(1) - 4, kX + 224, RowCentre(1) + 3, 0), 0);

  // The long name runs over the other columns and stops at the window's right edge.
  for (int y = RowCentre(2) - 4; y <= RowCentre(2) + 3; ++y) {
    EXPECT_EQ(shown[y * 640 + 490], 0) << y;
    for (int x = 491; x <= 495; ++x) EXPECT_EQ(shown[y * 640 + x], before[y * 640 + x]) << x;
  }

  struct Row {
    int row;
    const char* attempts;
    const char* level;
  };
  for (const Row& r :
       {Row{1, "1 ", "I "}, Row{3, "3 ", "  "}, Row{4, "4 ", "  "}, Row{5, "7 ", "II"}}) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(ReadSnapshotLine(shown, kX + 247, RowCentre(r.row), 2, 0), r.attempts);
    EXPECT_EQ(ReadSnapshotLine(shown, kX + 305, RowCentre(r.row), 2, 0), r.level);
  }
  // Levels 0 and 3: nothing at all inside the level box.
  for (int row : {3, 4}) {
    const int top = 26 * row + 50;
    EXPECT_EQ(CountInSnapshot(kX + 288, kY + top + 3, kX + 334, kY + top + 19, 0), 0) << row;
    EXPECT_EQ(CountInSnapshot(kX + 288, kY + top + 3, kX + 334, kY + top + 19, 7), 47 * 17) << row;
  }
  EXPECT_TRUE(platform::Screen() == before);
}

// Another running game saved a result after this one loaded: the window shows it.
TEST_F(HallOfFameScreenTest, OpeningShowsWhatAnotherGameSavedMeanwhile) {
  halloffame::HallOfFame other = halloffame::hallOfFame;
  other[0] = {"Zweites Spiel", 2, 1};
  const std::vector<std::uint8_t> bytes = halloffame::EncodeTable(other);
  std::ofstream("Fames.wdh", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  Run(ClickOk(100));
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(ReadSnapshotLine(*snapshot, kX + 40, RowCentre(1), 13, 0), "Zweites Spiel");
  EXPECT_EQ(halloffame::hallOfFame, other);
}

TEST_F(HallOfFameScreenTest, OnlyALeftClickOnOkClosesAndKeysStayWaiting) {
  const std::uint64_t start = NowMs();
  const std::vector<Step> steps = std::vector<Step>{KeyAt(20, 'a'), KeyAt(25, '\r')} +
                                  ClickAt(30, 200, 200) +      // inside the window
                                  ClickAt(80, 285, 400) +      // on the button's outline
                                  ClickAt(130, 300, 395) +     // on its top outline
                                  ClickAt(180, 300, 400, 2) +  // the right button
                                  ClickOk(300);
  const platform::ScreenPixels before = platform::Screen();
  const std::uint64_t took = Run(steps, 250);
  EXPECT_GE(took, 340u);
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(ReadSnapshotLine(*snapshot, kX + 110, kY + 70, 28, 0), "Name          Versuche Level");
  EXPECT_EQ(Device().KeysWaiting(), 2u);
  ASSERT_EQ(TonesSince(start), 1u);
  EXPECT_GE(Device().Tones().back().startMs, start + 300);
  EXPECT_EQ(Device().Tones().back().hertz, 2000);
  EXPECT_TRUE(platform::Screen() == before);
}

TEST_F(HallOfFameScreenTest, QuitWhileWaitingPutsTheBoardBackAndDeletesTheFiles) {
  Use(0, kPlenty);
  const platform::ScreenPixels before = platform::Screen();
  EXPECT_THROW(Run({{60, {.kind = platform::ScriptedInput::kQuit}}}), platform::QuitRequest);
  EXPECT_EQ(snapshotFiles, std::vector<std::string>{"WIN00002.TMP"});
  EXPECT_TRUE(platform::Screen() == before);
  EXPECT_TRUE(TempFiles().empty());
  ExpectWholeScreenUnclipped();
}

TEST_F(HallOfFameScreenTest, WithoutRoomTheMessageWaitsForAKeyOrALeftClick) {
  struct Case {
    const char* name;
    std::vector<Step> end;
  };
  const Case cases[] = {
      {"key", {KeyAt(200, 'x')}},
      // Left arrow: 0 and a scan code that is also the code of "K".
      {"key without a character", {KeyAt(200, '\0'), KeyAt(200, 'K')}},
      {"left click", ClickAt(200, 400, 300)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(0, 0);
    ui::panelHasText = 0;
    const platform::ScreenPixels before = platform::Screen();
    const std::uint64_t start = NowMs();
    const std::uint64_t took = Run(ClickAt(100, 400, 300, 2) + c.end);  // right click first
    EXPECT_GE(took, 200u);
    EXPECT_LT(took, 240u);

    const char* const lines[] = {"Nicht gen\x81gend Platz auf Disk/", "Festplatte!",
                                 "Hall of Fame kann nicht", "angezeigt werden!",
                                 "                   <Taste>"};
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(ReadLine(17, 378 + 12 * k, static_cast<int>(std::string(lines[k]).size()), 15),
                lines[k]);
    }
    // Only the message panel changed; the board beneath the window that never opened is
    // as it was.
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const int pixel = Pixel(x, y);
        if (x >= 14 && x <= 311 && y >= 370 && y <= 466) {
          ASSERT_TRUE(pixel == 0 || pixel == 15) << x << "," << y;
        } else {
          ASSERT_EQ(pixel, before[y * 640 + x]) << x << "," << y;
        }
      }
    }
    EXPECT_EQ(Device().KeysWaiting(), 0u);
    EXPECT_EQ(ui::panelHasText, 0);
    EXPECT_EQ(TonesSince(start), 0u);
    EXPECT_TRUE(platform::PointerShown());
    EXPECT_TRUE(TempFiles().empty());
    ExpectWholeScreenUnclipped();
  }
}

TEST_F(HallOfFameScreenTest, PlantedLinkIsLeftAloneWhicheverNameItTakes) {
  // A link in the place of either picture's name is passed over: the picture takes the
  // next free number, the window opens and the board comes back.
  for (const char* planted : {"WIN00001.TMP", "WIN00002.TMP"}) {
    SCOPED_TRACE(planted);
    Use(0, kPlenty);
    ui::tempFileCounter = 0;
    std::ofstream("victim.dat", std::ios::binary) << "untouched";
    fs::create_symlink("victim.dat", planted);
    const platform::ScreenPixels before = platform::Screen();
    Run(ClickOk(100));
    EXPECT_EQ(Contents("victim.dat"), "untouched");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(planted)));
    EXPECT_EQ(TempFiles(), std::vector<std::string>{planted});
    EXPECT_TRUE(platform::Screen() == before);
    fs::remove(planted);
  }
}

}  // namespace
