#include "platform/graphics/arrow_pointer.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

std::uint32_t At(const PointerImage& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
  return image.argb[static_cast<std::size_t>(y) * image.width + x];
}

TEST(ArrowImageTest, TipAtTheHotSpotAndTheFillEnclosedByOutline) {
  PointerImage arrow = ArrowImage(1);
  EXPECT_EQ(arrow.hotX, 0);
  EXPECT_EQ(arrow.hotY, 0);
  EXPECT_EQ(At(arrow, 0, 0), kBlack);
  int white = 0;
  for (int y = 0; y < arrow.height; ++y) {
    for (int x = 0; x < arrow.width; ++x) {
      std::uint32_t p = At(arrow, x, y);
      ASSERT_TRUE(p == 0 || p == kBlack || p == kWhite);
      if (p != kWhite) continue;
      ++white;
      // No white pixel touches the transparent outside: the outline is closed.
      EXPECT_NE(At(arrow, x - 1, y), 0u);
      EXPECT_NE(At(arrow, x + 1, y), 0u);
      EXPECT_NE(At(arrow, x, y - 1), 0u);
      EXPECT_NE(At(arrow, x, y + 1), 0u);
    }
  }
  EXPECT_GT(white, 30);
}

TEST(ArrowImageTest, ScaledArrowIsMadeOfWholeBlocks) {
  PointerImage one = ArrowImage(1);
  for (int factor : {2, 3, 4}) {
    PointerImage big = ArrowImage(factor);
    ASSERT_EQ(big.width, one.width * factor);
    ASSERT_EQ(big.height, one.height * factor);
    EXPECT_EQ(big.hotX, 0);
    EXPECT_EQ(big.hotY, 0);
    for (int y = 0; y < big.height; ++y) {
      for (int x = 0; x < big.width; ++x) {
        ASSERT_EQ(At(big, x, y), At(one, x / factor, y / factor)) << factor;
      }
    }
  }
  EXPECT_EQ(ArrowImage(0).width, one.width);
}

TEST(DrawArrowTest, ClipsAtThePictureEdges) {
  constexpr int kWidth = 640, kHeight = 480, kGuard = 64;
  constexpr std::uint32_t kGuardValue = 0x12345678u;
  std::vector<std::uint32_t> buffer(kWidth * kHeight + kGuard, kGuardValue);
  PointerImage arrow = ArrowImage(1);
  for (auto [x, y] : {std::pair{635, 475}, std::pair{-5, -5}, std::pair{639, 0}, std::pair{0, 479},
                      std::pair{-100, 900}}) {
    std::fill(buffer.begin(), buffer.begin() + kWidth * kHeight, 0u);
    DrawArrow(buffer.data(), kWidth, kHeight, x, y);
    for (int i = 0; i < kGuard; ++i) ASSERT_EQ(buffer[kWidth * kHeight + i], kGuardValue);
    for (int py = 0; py < kHeight; ++py) {
      for (int px = 0; px < kWidth; ++px) {
        std::uint32_t expected = At(arrow, px - x, py - y);
        ASSERT_EQ(buffer[static_cast<std::size_t>(py) * kWidth + px], expected)
            << "arrow at " << x << "," << y << " pixel " << px << "," << py;
      }
    }
  }
}

}  // namespace
}  // namespace platform
