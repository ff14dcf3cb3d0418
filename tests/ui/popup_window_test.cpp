#include "ui/popup_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/services.h"
#include "support/failing_files.h"
#include "support/headless_fixture.h"
#include "support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kPlenty = 100'000'000;

// Exposes the fields the tests look at; the program itself derives nothing.
class ProbeArea : public ui::ScreenArea {
 public:
  using ScreenArea::bottom;
  using ScreenArea::fileName;
  using ScreenArea::inFile;
  using ScreenArea::lastRow;
  using ScreenArea::left;
  using ScreenArea::right;
  using ScreenArea::rowSize;
  using ScreenArea::ScreenArea;
  using ScreenArea::top;
};

// Records which operations the public ones reach, to show the calls go through the table.
class SpyArea : public ProbeArea {
 public:
  using ProbeArea::ProbeArea;
  std::vector<std::string> calls;
  void saveToFile() override {
    calls.push_back("saveToFile");
    ProbeArea::saveToFile();
  }
  void saveToMemory() override {
    calls.push_back("saveToMemory");
    ProbeArea::saveToMemory();
  }
  void restoreFromFile() override {
    calls.push_back("restoreFromFile");
    ProbeArea::restoreFromFile();
  }
  void restoreFromMemory() override {
    calls.push_back("restoreFromMemory");
    ProbeArea::restoreFromMemory();
  }
  void discard() override {
    calls.push_back("discard");
    ProbeArea::discard();
  }
};

class SpyWindow : public ui::PopupWindow {
 public:
  using PopupWindow::PopupWindow;
  bool isVisible() const { return visible; }
  bool isFresh() const { return fresh; }
  std::vector<std::string> calls;
  void paint() override {
    calls.push_back("paint");
    PopupWindow::paint();
  }
  void saveContents() override {
    calls.push_back("saveContents");
    PopupWindow::saveContents();
  }
  void open() override {
    calls.push_back("open");
    PopupWindow::open();
  }
};

// Every test runs in a directory of its own, so temporary files can be counted.
class WindowTest : public testsupport::HeadlessFixture {
 protected:
  void SetUp() override {
    HeadlessFixture::SetUp();
    ui::tempFileCounter = 0;
    Use(kPlenty, kPlenty);
  }
  void TearDown() override { testsupport::ClearRecordFileFaults(); }

  // A new device reporting this much free heap and disk; the picture is painted afresh.
  void Use(std::int64_t freeHeap, std::int64_t freeDisk) {
    platform::HeadlessDevice::Config config;
    config.freeHeap = freeHeap;
    config.freeDisk = freeDisk;
    InstallFresh(config);
    PaintPattern();
  }

  static void PaintPattern(int seed = 0) {
    platform::SetDrawingArea(0, 0, 639, 479, false);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) platform::SetPixel(x, y, (x * 7 + y * 3 + seed) % 16);
    }
  }
  static void FillRect(int l, int t, int r, int b, int colour) {
    platform::SetDrawingArea(0, 0, 639, 479, false);
    for (int y = t; y <= b; ++y) {
      for (int x = l; x <= r; ++x) platform::SetPixel(x, y, colour);
    }
  }
  static bool RectIs(int l, int t, int r, int b, int colour) {
    for (int y = t; y <= b; ++y) {
      for (int x = l; x <= r; ++x) {
        if (platform::Screen()[static_cast<std::size_t>(y) * 640 + x] != colour) return false;
      }
    }
    return true;
  }

  static std::vector<std::string> TempFiles() { return testsupport::NamesStartingWith("WIN"); }
  static std::string Contents(const std::string& name) { return testsupport::FileText(name); }

 private:
  testsupport::ScratchDirectory scratch_;
};

// ---------------------------------------------------------------------------------------
// Areas

TEST_F(WindowTest, AreaNamesCountFromOneAndWrapAfter65535) {
  {
    ProbeArea first(0, 0, 10, 10);
    ProbeArea second(0, 0, 10, 10);
    EXPECT_EQ(first.fileName, "WIN00001.TMP");
    EXPECT_EQ(second.fileName, "WIN00002.TMP");
  }
  ui::tempFileCounter = 0;
  for (int i = 1; i < 65536; ++i) ProbeArea area(0, 0, 0, 0);
  EXPECT_EQ(ui::tempFileCounter, 65535);
  ProbeArea wrapped(0, 0, 0, 0);
  EXPECT_EQ(wrapped.fileName, "WIN00000.TMP");
  ProbeArea next(0, 0, 0, 0);
  EXPECT_EQ(next.fileName, "WIN00001.TMP");
}

TEST_F(WindowTest, ConstructionClampsToTheScreen) {
  struct Edges {
    int left, top, right, bottom;
  };
  struct Case {
    Edges asked, kept;
    int lastRow;
    unsigned rowSize;
  };
  const Case cases[] = {
      // one row, 8 pixels
      {.asked = {10, 20, 17, 20}, .kept = {10, 20, 17, 20}, .lastRow = 0, .rowSize = 6 + 4 * 1},
      // 9 pixels need two bytes
      {.asked = {10, 20, 18, 20}, .kept = {10, 20, 18, 20}, .lastRow = 0, .rowSize = 6 + 4 * 2},
      // the Hall of Fame window
      {.asked = {150, 30, 490, 430},
       .kept = {150, 30, 490, 430},
       .lastRow = 400,
       .rowSize = 6 + 4 * 43},
      // beyond every edge
      {.asked = {-5, -7, 700, 500},
       .kept = {0, 0, 639, 479},
       .lastRow = 479,
       .rowSize = 6 + 4 * 80},
      // right and top edges
      {.asked = {600, -3, 650, 10}, .kept = {600, 0, 639, 10}, .lastRow = 10, .rowSize = 6 + 4 * 5},
      // left and bottom edges
      {.asked = {-100, 470, 20, 900},
       .kept = {0, 470, 20, 479},
       .lastRow = 9,
       .rowSize = 6 + 4 * 3},
  };
  for (const Case& c : cases) {
    const Edges& a = c.asked;
    SCOPED_TRACE(testing::Message() << a.left << "," << a.top << "," << a.right << "," << a.bottom);
    ProbeArea area(static_cast<std::int16_t>(a.left), static_cast<std::int16_t>(a.top),
                   static_cast<std::int16_t>(a.right), static_cast<std::int16_t>(a.bottom));
    EXPECT_EQ(area.left, c.kept.left);
    EXPECT_EQ(area.top, c.kept.top);
    EXPECT_EQ(area.right, c.kept.right);
    EXPECT_EQ(area.bottom, c.kept.bottom);
    EXPECT_EQ(area.lastRow, c.lastRow);
    EXPECT_EQ(area.rowSize, c.rowSize);
    EXPECT_FALSE(area.isSaved());
  }
}

// An 8 x 8 area: 8 rows of 10 bytes, so 80 bytes are needed; 0.8 x 100 is exactly 80.
TEST_F(WindowTest, SaveChoosesMemoryThenFileThenNothing) {
  enum Where { kMemory, kFile, kNothing };
  struct Case {
    std::int64_t heap, disk;
    Where where;
  };
  const Case cases[] = {
      {100, 0, kMemory},      // needed exactly 0.8 x free heap
      {kPlenty, 0, kMemory},  //
      {99, 81, kFile},        // just over the heap share; disk one byte more than needed
      {99, kPlenty, kFile},   //
      {99, 80, kNothing},     // disk exactly the need is too little
      {0, 0, kNothing},       //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "heap " << c.heap << " disk " << c.disk);
    Use(c.heap, c.disk);
    {
      ProbeArea area(100, 100, 107, 107);
      area.save();
      testsupport::ExpectDrawingArea(100, 100, 107, 107, true);
      EXPECT_EQ(area.isSaved(), c.where != kNothing);
      if (c.where != kNothing) {
        EXPECT_EQ(area.inFile, c.where == kFile);
      }
      EXPECT_EQ(fs::exists(area.fileName), c.where == kFile);
      if (c.where == kFile) {
        EXPECT_EQ(fs::file_size(area.fileName), 80u);
      }

      FillRect(100, 100, 107, 107, 9);
      area.restore();
      if (c.where == kNothing) {
        EXPECT_TRUE(RectIs(100, 100, 107, 107, 9));
      } else {
        for (int y = 100; y <= 107; ++y) {
          for (int x = 100; x <= 107; ++x) ASSERT_EQ(Pixel(x, y), (x * 7 + y * 3) % 16);
        }
      }
      testsupport::ExpectDrawingArea(100, 100, 107, 107, true);
    }
    EXPECT_TRUE(TempFiles().empty());
    ui::tempFileCounter = 0;
  }
}

TEST_F(WindowTest, FileHoldsOneOwnerOnlyRecordPerRow) {
  Use(0, kPlenty);
  for (int bottom : {40, 52}) {
    SCOPED_TRACE(bottom);
    ProbeArea area(33, 40, 90, static_cast<std::int16_t>(bottom));
    area.save();
    ASSERT_TRUE(area.isSaved());
    ASSERT_TRUE(area.inFile);
    const std::string bytes = Contents(area.fileName);
    ASSERT_EQ(bytes.size(), (area.lastRow + 1) * area.rowSize);
    platform::SetDrawingArea(0, 0, 639, 479, false);
    for (int r = 0; r <= area.lastRow; ++r) {
      std::vector<std::uint8_t> row;
      platform::CaptureImage(33, 40 + r, 90, 40 + r, row);
      EXPECT_EQ(bytes.substr(r * area.rowSize, area.rowSize), std::string(row.begin(), row.end()))
          << "row " << r;
    }
    const fs::perms perms = fs::status(area.fileName).permissions();
    EXPECT_EQ(perms & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  }
}

TEST_F(WindowTest, FilePictureComesBackUntilDiscarded) {
  Use(0, kPlenty);
  ProbeArea area(200, 100, 300, 150);
  area.save();
  ASSERT_TRUE(area.inFile);
  for (int i = 0; i < 5; ++i) {
    FillRect(200, 100, 300, 150, i);
    platform::SetDrawingArea(10, 10, 20, 20, false);
    area.restore();
    testsupport::ExpectDrawingArea(200, 100, 300, 150, true);
    ASSERT_TRUE(fs::exists(area.fileName));
  }
  for (int y = 100; y <= 150; ++y) {
    for (int x = 200; x <= 300; ++x) ASSERT_EQ(Pixel(x, y), (x * 7 + y * 3) % 16);
  }
  area.discard();
  EXPECT_FALSE(area.isSaved());
  EXPECT_FALSE(fs::exists(area.fileName));
  FillRect(200, 100, 300, 150, 3);
  area.restore();
  EXPECT_TRUE(RectIs(200, 100, 300, 150, 3));
}

TEST_F(WindowTest, SavingAgainReplacesTheFirstPicture) {
  Use(0, kPlenty);
  ProbeArea area(50, 60, 70, 80);
  area.save();
  FillRect(50, 60, 70, 80, 12);
  area.save();  // the second exclusive create only works once the first file is gone
  ASSERT_TRUE(area.isSaved());
  EXPECT_EQ(TempFiles(), std::vector<std::string>{"WIN00001.TMP"});
  PaintPattern();
  area.restore();
  EXPECT_TRUE(RectIs(50, 60, 70, 80, 12));

  // From a file to memory: the file goes.
  Use(kPlenty, kPlenty);
  area.save();
  EXPECT_FALSE(area.inFile);
  EXPECT_TRUE(TempFiles().empty());
  FillRect(50, 60, 70, 80, 1);
  area.save();
  PaintPattern();
  area.restore();
  EXPECT_TRUE(RectIs(50, 60, 70, 80, 1));
}

// A name that is taken is no full disk: the picture goes to the next free number.
TEST_F(WindowTest, TakenNameIsNeitherFollowedNorTruncatedNorDeletedAndTheNextIsTaken) {
  Use(0, kPlenty);
  const std::string victim = "precious.dat";
  for (bool link : {true, false}) {
    SCOPED_TRACE(link ? "symbolic link" : "plain file");
    {
      std::ofstream(victim, std::ios::binary) << "keep me";
      if (link) {
        fs::create_symlink(victim, "WIN00001.TMP");
      } else {
        std::ofstream("WIN00001.TMP", std::ios::binary) << "someone else's";
      }
      std::ofstream("WIN00002.TMP", std::ios::binary) << "another one";
      FillRect(0, 0, 100, 100, 12);
      ProbeArea area(0, 0, 100, 100);
      area.save();
      EXPECT_TRUE(area.isSaved());
      EXPECT_EQ(TempFiles(),
                (std::vector<std::string>{"WIN00001.TMP", "WIN00002.TMP", "WIN00003.TMP"}));
      PaintPattern();
      area.restore();
      EXPECT_TRUE(RectIs(0, 0, 100, 100, 12));
      area.discard();
      EXPECT_EQ(ui::tempFileCounter, 3);
    }
    EXPECT_EQ(Contents(victim), "keep me");
    ASSERT_TRUE(fs::exists(fs::symlink_status("WIN00001.TMP")));
    EXPECT_EQ(fs::is_symlink(fs::symlink_status("WIN00001.TMP")), link);
    if (!link) {
      EXPECT_EQ(Contents("WIN00001.TMP"), "someone else's");
    }
    EXPECT_EQ(Contents("WIN00002.TMP"), "another one");
    EXPECT_EQ(TempFiles(), (std::vector<std::string>{"WIN00001.TMP", "WIN00002.TMP"}));
    fs::remove("WIN00001.TMP");
    fs::remove("WIN00002.TMP");
    ui::tempFileCounter = 0;
  }
}

TEST_F(WindowTest, FailedWriteCountsAsNotSavedAndLeavesNoFile) {
  Use(0, kPlenty);
  testsupport::FailWritesAfter(3);
  ProbeArea area(0, 0, 100, 100);
  area.save();
  EXPECT_FALSE(area.isSaved());
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(WindowTest, OperationsReachOneAnotherThroughTheTable) {
  {
    SpyArea area(0, 0, 20, 20);
    area.save();
    area.restore();
    EXPECT_EQ(area.calls,
              (std::vector<std::string>{"discard", "saveToMemory", "restoreFromMemory"}));
  }
  Use(0, kPlenty);
  SpyArea area(0, 0, 20, 20);
  area.save();
  area.restore();
  EXPECT_EQ(area.calls, (std::vector<std::string>{"discard", "saveToFile", "restoreFromFile"}));

  SpyWindow window(100, 100, 200, 200);
  window.show();  // a fresh window opens
  window.hide();
  EXPECT_EQ(window.calls, (std::vector<std::string>{"open", "paint", "saveContents"}));
}

TEST_F(WindowTest, BorderIsRaisedOnTheRectangle) {
  ProbeArea area(100, 200, 150, 260);
  platform::SetDrawingArea(300, 300, 400, 400, true);
  area.drawBorder();
  testsupport::ExpectDrawingArea(100, 200, 150, 260, true);
  struct Spot {
    int x, y, colour;
  };
  const Spot spots[] = {
      {100, 230, 11}, {125, 200, 11}, {100, 200, 11},                  // left and top
      {101, 230, 15}, {125, 201, 15}, {101, 201, 15},                  // inner left and top
      {125, 260, 8},  {150, 230, 8},  {100, 260, 8},  {150, 200, 8},   // bottom, right
      {125, 259, 10}, {149, 230, 10}, {101, 259, 10}, {149, 201, 10},  // inner ones
  };
  for (const Spot& s : spots) EXPECT_EQ(Pixel(s.x, s.y), s.colour) << s.x << "," << s.y;
  EXPECT_EQ(Pixel(125, 230), (125 * 7 + 230 * 3) % 16);  // the inside is left alone
}

TEST_F(WindowTest, AreaMoveKeepsSizeAndStaysOnTheScreen) {
  struct Case {
    int x, y, left, top;
  };
  const Case cases[] = {
      {-5, -9, 0, 0},       {30, 40, 30, 40},     {600, 300, 540, 300},
      {539, 429, 539, 429}, {540, 430, 540, 430}, {541, 431, 540, 430},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    ProbeArea area(10, 10, 109, 59);  // 100 x 50
    area.save();
    area.moveTo(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y));
    EXPECT_EQ(area.left, c.left);
    EXPECT_EQ(area.top, c.top);
    EXPECT_EQ(area.right, c.left + 99);
    EXPECT_EQ(area.bottom, c.top + 49);
    EXPECT_EQ(area.lastRow, 49);
    EXPECT_TRUE(area.isSaved());
  }
}

// ---------------------------------------------------------------------------------------
// Windows

TEST_F(WindowTest, OpenPaintsTheInteriorAndDestroyPutsTheScreenBack) {
  const platform::ScreenPixels before = platform::Screen();
  {
    ui::PopupWindow window(150, 30, 490, 430);
    window.open();
    EXPECT_TRUE(window.lastSaveOk());
    testsupport::ExpectDrawingArea(150, 30, 490, 430, true);
    EXPECT_TRUE(RectIs(150, 30, 490, 430, 7));
    EXPECT_EQ(Pixel(149, 100), (149 * 7 + 100 * 3) % 16);
    EXPECT_EQ(Pixel(491, 100), (491 * 7 + 100 * 3) % 16);
    EXPECT_EQ(Pixel(300, 29), (300 * 7 + 29 * 3) % 16);
    EXPECT_EQ(Pixel(300, 431), (300 * 7 + 431 * 3) % 16);
  }
  EXPECT_TRUE(platform::Screen() == before);
  testsupport::ExpectDrawingArea(0, 0, 639, 479, false);
}

TEST_F(WindowTest, WithoutRoomTheInteriorIsPaintedAndNothingComesBack) {
  Use(0, 0);
  {
    ui::PopupWindow window(150, 30, 490, 430);
    window.open();
    EXPECT_FALSE(window.lastSaveOk());
    EXPECT_TRUE(RectIs(150, 30, 490, 430, 7));
  }
  EXPECT_TRUE(RectIs(150, 30, 490, 430, 7));
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(WindowTest, HideLeavesNoTraceShowBringsTheWindowBack) {
  for (bool inFiles : {false, true}) {
    SCOPED_TRACE(inFiles ? "files" : "memory");
    Use(inFiles ? 0 : kPlenty, kPlenty);
    ui::tempFileCounter = 0;
    const platform::ScreenPixels before = platform::Screen();
    {
      ui::PopupWindow window(150, 30, 490, 430);
      window.open();
      window.drawWindowBorder();
      window.show();
      platform::SetDrawingColour(4);
      platform::DrawLine(0, 0, 340, 400);  // window coordinates
      const platform::ScreenPixels drawn = platform::Screen();
      EXPECT_EQ(Pixel(150 + 170, 30 + 200), 4);

      window.hide();
      EXPECT_TRUE(window.lastSaveOk());
      EXPECT_TRUE(platform::Screen() == before);
      testsupport::ExpectDrawingArea(0, 0, 639, 479, false);
      if (inFiles) {
        EXPECT_EQ(TempFiles(), (std::vector<std::string>{"WIN00001.TMP", "WIN00002.TMP"}));
      }
      window.hide();  // hidden already: nothing happens
      EXPECT_TRUE(platform::Screen() == before);

      window.show();
      EXPECT_TRUE(platform::Screen() == drawn);
      testsupport::ExpectDrawingArea(150, 30, 490, 430, true);
    }
    EXPECT_TRUE(platform::Screen() == before);
    EXPECT_TRUE(TempFiles().empty());
    testsupport::ExpectDrawingArea(0, 0, 639, 479, false);
  }
}

TEST_F(WindowTest, ContentsTakesTheLowerNumber) {
  Use(0, kPlenty);
  for (const char* pair : {"12", "34"}) {
    const std::string contentsName = std::string("WIN0000") + pair[0] + ".TMP";
    const std::string backgroundName = std::string("WIN0000") + pair[1] + ".TMP";
    ui::PopupWindow window(150, 30, 490, 430);
    window.open();
    EXPECT_EQ(TempFiles(), std::vector<std::string>{backgroundName});
    window.hide();
    EXPECT_EQ(TempFiles(), (std::vector<std::string>{contentsName, backgroundName}));
  }
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(WindowTest, DestroyingAHiddenWindowPutsTheSameBackgroundBack) {
  const platform::ScreenPixels before = platform::Screen();
  {
    ui::PopupWindow window(10, 10, 100, 100);
    window.open();
    window.hide();
    FillRect(10, 10, 100, 100, 5);  // someone draws where the hidden window was
  }
  EXPECT_TRUE(platform::Screen() == before);
}

TEST_F(WindowTest, OpenOnAShownWindowOnlyEndsFreshness) {
  SpyWindow window(100, 100, 200, 200);
  EXPECT_TRUE(window.isFresh());
  window.open();
  EXPECT_FALSE(window.isFresh());
  EXPECT_TRUE(window.isVisible());
  FillRect(120, 120, 130, 130, 2);
  window.calls.clear();
  window.open();
  EXPECT_TRUE(window.calls == std::vector<std::string>{"open"});
  EXPECT_TRUE(RectIs(120, 120, 130, 130, 2));
  window.saveContents();
  testsupport::ExpectDrawingArea(0, 0, 639, 479, false);
}

TEST_F(WindowTest, MovingAWindowTakesItsPictureAlong) {
  const platform::ScreenPixels before = platform::Screen();
  {
    ui::PopupWindow window(100, 100, 199, 149);
    window.open();
    platform::SetDrawingColour(1);
    platform::DrawLine(0, 0, 99, 0);
    window.moveTo(300, 250);
    EXPECT_TRUE(window.lastSaveOk());
    testsupport::ExpectDrawingArea(300, 250, 399, 299, true);
    EXPECT_TRUE(RectIs(300, 250, 399, 250, 1));
    EXPECT_TRUE(RectIs(300, 251, 399, 299, 7));
    for (int x = 100; x <= 199; ++x) ASSERT_EQ(Pixel(x, 100), before[100 * 640 + x]);
  }
  EXPECT_TRUE(platform::Screen() == before);
}

}  // namespace
