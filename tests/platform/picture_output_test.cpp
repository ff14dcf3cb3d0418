// The picture as the devices show it: both pixel layouts through the current colour table,
// rows at the target's pitch, and the record that tells a device when to present again.
#include "platform/graphics/picture_output.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace platform {
namespace {

class PictureOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDrawingState();
    ClearScreen();
  }
};

std::array<std::uint8_t, 4> BytesAt(const std::vector<std::uint8_t>& target, int pitch, int x,
                                    int y) {
  std::array<std::uint8_t, 4> bytes{};
  std::memcpy(bytes.data(), target.data() + static_cast<std::size_t>(y) * pitch + x * 4, 4);
  return bytes;
}

std::uint32_t WordAt(const std::vector<std::uint8_t>& target, int pitch, int x, int y) {
  std::uint32_t word = 0;
  std::memcpy(&word, target.data() + static_cast<std::size_t>(y) * pitch + x * 4, 4);
  return word;
}

TEST_F(PictureOutputTest, BothLayoutsShowTheColourTableAsItStandsAtRowsOfThePitch) {
  SetPixel(0, 0, 15);
  SetPixel(639, 479, 4);
  SetPixel(320, 240, 13);
  LoadColourRegister(61, 10, 40, 63);  // colour 13 shows register 61
  const Rgb changed = ColourRgb(13);
  ASSERT_NE(changed.r, changed.b);

  // A pitch wider than the row: the bytes between rows stay as they were.
  constexpr int kPitch = kScreenWidth * 4 + 12;
  constexpr std::uint8_t kUntouched = 0x5A;
  for (PixelLayout layout : {PixelLayout::kArgbWords, PixelLayout::kRgbaBytes}) {
    SCOPED_TRACE(layout == PixelLayout::kArgbWords ? "ARGB words" : "RGBA bytes");
    std::vector<std::uint8_t> target(static_cast<std::size_t>(kPitch) * kScreenHeight, kUntouched);
    ConvertPicture(target.data(), kPitch, layout);
    if (layout == PixelLayout::kArgbWords) {
      EXPECT_EQ(WordAt(target, kPitch, 0, 0), 0xFFFFFFFFu);
      EXPECT_EQ(WordAt(target, kPitch, 639, 479), 0xFFAA0000u);
      EXPECT_EQ(WordAt(target, kPitch, 1, 0), 0xFF000000u);
      EXPECT_EQ(WordAt(target, kPitch, 320, 240), 0xFF000000u | (std::uint32_t{changed.r} << 16) |
                                                      (std::uint32_t{changed.g} << 8) | changed.b);
    } else {
      using Bytes = std::array<std::uint8_t, 4>;
      EXPECT_EQ(BytesAt(target, kPitch, 0, 0), (Bytes{255, 255, 255, 255}));
      EXPECT_EQ(BytesAt(target, kPitch, 639, 479), (Bytes{170, 0, 0, 255}));
      EXPECT_EQ(BytesAt(target, kPitch, 1, 0), (Bytes{0, 0, 0, 255}));
      EXPECT_EQ(BytesAt(target, kPitch, 320, 240), (Bytes{changed.r, changed.g, changed.b, 255}));
    }
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int i = kScreenWidth * 4; i < kPitch; ++i) {
        ASSERT_EQ(target[static_cast<std::size_t>(y) * kPitch + i], kUntouched) << "row " << y;
      }
    }
  }
}

TEST_F(PictureOutputTest, ShownPictureIsOutdatedByEveryChangeOfPixelsOrColours) {
  ShownPicture shown;
  EXPECT_TRUE(shown.Outdated()) << "nothing shown yet";
  EXPECT_FALSE(shown.ShownOnce());

  struct Change {
    const char* what;
    void (*apply)();
  };
  const Change changes[] = {
      {"a pixel", [] { SetPixel(5, 5, 2); }},
      {"a line", [] { DrawLine(0, 0, 9, 9); }},
      {"a cleared screen", [] { ClearScreen(); }},
      {"a colour register", [] { LoadColourRegister(63, 1, 2, 3); }},
      {"the register a colour shows", [] { ShowRegisterForNumber(4, 9); }},
      {"the standard colour table", [] { ResetColourTable(); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    shown.Record();
    EXPECT_FALSE(shown.Outdated());
    (void)PixelAt(5, 5);  // reading changes nothing
    EXPECT_FALSE(shown.Outdated());
    change.apply();
    EXPECT_TRUE(shown.Outdated());
  }
  EXPECT_TRUE(shown.ShownOnce());

  // A fresh screen shows nothing, though the picture has not changed.
  shown.Record();
  shown.Forget();
  EXPECT_TRUE(shown.Outdated());
  EXPECT_FALSE(shown.ShownOnce());
}

// Only what changed is sent: the first look and a changed colour table take the whole
// picture; drawings give bands of adjacent changed rows with the columns that changed in
// them; pixels drawn over with the colour they had change nothing.
TEST_F(PictureOutputTest, ChangedAreasAreTheBandsOfChangedRows) {
  ChangedAreas changed;
  EXPECT_EQ(changed.Take(), std::vector<PictureArea>{kWholePicture}) << "nothing shown yet";
  EXPECT_TRUE(changed.Take().empty());
  struct Case {
    const char* what;
    void (*draw)();
    std::vector<PictureArea> expected;
  };
  const Case cases[] = {
      {"one pixel at the corner", [] { SetPixel(639, 479, 4); }, {{639, 479, 1, 1}}},
      {"a diagonal: one band as wide as both rows",
       [] {
         SetPixel(10, 20, 2);
         SetPixel(12, 21, 2);
       },
       {{10, 20, 3, 2}}},
      {"two drawings apart: two bands",
       [] {
         SetPixel(0, 0, 1);
         SetPixel(300, 400, 1);
         SetPixel(301, 401, 1);
       },
       {{0, 0, 1, 1}, {300, 400, 2, 2}}},
      {"drawn over with the same colours",
       [] {
         SetPixel(0, 0, 1);
         SetPixel(5, 5, 0);
       },
       {}},
      {"a colour register", [] { LoadColourRegister(0, 1, 2, 3); }, {kWholePicture}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.draw();
    EXPECT_EQ(changed.Take(), c.expected);
  }
  changed.Forget();
  EXPECT_EQ(changed.Take(), std::vector<PictureArea>{kWholePicture}) << "a fresh screen";
}

// Converting an area writes its pixels and nothing around them.
TEST_F(PictureOutputTest, AnAreaIsConvertedAloneAndClippedToThePicture) {
  SetPixel(2, 3, 15);
  SetPixel(639, 479, 15);
  constexpr int kPitch = kScreenWidth * 4;
  std::vector<std::uint8_t> target(static_cast<std::size_t>(kPitch) * kScreenHeight, 0x5A);
  ConvertArea(target.data(), kPitch, PixelLayout::kArgbWords, {2, 3, 1, 1});
  ConvertArea(target.data(), kPitch, PixelLayout::kArgbWords, {630, 470, 40, 40});
  EXPECT_EQ(WordAt(target, kPitch, 2, 3), 0xFFFFFFFFu);
  EXPECT_EQ(WordAt(target, kPitch, 639, 479), 0xFFFFFFFFu);
  EXPECT_EQ(WordAt(target, kPitch, 630, 470), 0xFF000000u);
  EXPECT_EQ(WordAt(target, kPitch, 3, 3), 0x5A5A5A5Au);
  EXPECT_EQ(WordAt(target, kPitch, 629, 479), 0x5A5A5A5Au);
}

}  // namespace
}  // namespace platform
