#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/headless/headless_device.h"
#include "platform/services.h"

namespace platform {
namespace {

std::vector<int> Draw(int n, int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(RandomBelow(n));
  return values;
}

TEST(Random, MatchesThePublishedPcg32Outputs) {
  // The reference generator's demo, seed 42 on stream 54, prints these 32-bit values.
  // INT_MAX as the bound rejects only raw values 0 and 1, so each is visible modulo it.
  const std::array<std::uint32_t, 6> reference = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                                  0x83d2f293, 0xbfa4784b, 0xcbed606e};
  SeedRandom(42);
  for (const std::uint32_t value : reference) {
    EXPECT_EQ(RandomBelow(INT_MAX), static_cast<int>(value % static_cast<std::uint32_t>(INT_MAX)));
  }
}

TEST(Random, EmptyAndNegativeRangesGiveZero) {
  SeedRandom(7);
  for (const int n : {0, -1, INT_MIN}) EXPECT_EQ(RandomBelow(n), 0) << "n = " << n;
  EXPECT_EQ(Draw(1, 100), std::vector<int>(100, 0));
}

TEST(Random, StaysInRange) {
  SeedRandom(12345);
  for (const int n : {2, 3, 6, 7, 100, 65536, INT_MAX}) {
    for (const int r : Draw(n, 20000)) {
      ASSERT_GE(r, 0) << "n = " << n;
      ASSERT_LT(r, n) << "n = " << n;
    }
  }
}

TEST(Random, SameSeedSameSequenceOtherSeedOther) {
  SeedRandom(99);
  const auto first = Draw(1000, 50);
  SeedRandom(99);
  EXPECT_EQ(Draw(1000, 50), first);
  SeedRandom(100);
  EXPECT_NE(Draw(1000, 50), first);
}

// Chi-square against the uniform distribution; the bounds are the 0.1 % critical values.
TEST(Random, IsUniformByChiSquare) {
  struct Case {
    int n;
    double critical;  // df = n - 1
  };
  for (const Case c : {Case{6, 20.52}, Case{7, 22.46}, Case{10, 27.88}, Case{100, 148.23}}) {
    SeedRandom(20240601u + static_cast<std::uint32_t>(c.n));
    const int samples = 1'000'000;
    std::vector<long> counts(static_cast<std::size_t>(c.n), 0);
    for (const int r : Draw(c.n, samples)) ++counts[static_cast<std::size_t>(r)];
    const double expected = static_cast<double>(samples) / c.n;
    double chiSquare = 0;
    for (const long count : counts) chiSquare += (count - expected) * (count - expected) / expected;
    EXPECT_LT(chiSquare, c.critical) << "n = " << c.n;
  }
}

TEST(Random, HasNoModuloBiasForLargeRanges) {
  // With n = 1.5 * 2^30 a plain modulo would put half the results below 2^30; unbiased
  // sampling puts two thirds there.
  const int n = 1610612736;
  SeedRandom(5);
  const int samples = 300'000;
  int below = 0;
  for (const int r : Draw(n, samples)) below += r < (1 << 30) ? 1 : 0;
  EXPECT_NEAR(static_cast<double>(below) / samples, 2.0 / 3.0, 0.005);
}

TEST(Random, SeedsFromTheDevicesTimeOfDay) {
  const auto sequenceAt = [](TimeOfDay time) {
    HeadlessDevice::Config config;
    config.startTime = time;
    InstallDevice(std::make_unique<HeadlessDevice>(config));
    SeedRandomFromTimeOfDay();
    return Draw(1 << 20, 8);
  };
  const auto noon = sequenceAt({12, 0, 0, 0});
  EXPECT_EQ(sequenceAt({12, 0, 0, 0}), noon);
  for (const TimeOfDay other : {TimeOfDay{13, 0, 0, 0}, TimeOfDay{12, 1, 0, 0},
                                TimeOfDay{12, 0, 1, 0}, TimeOfDay{12, 0, 0, 1}}) {
    EXPECT_NE(sequenceAt(other), noon);
  }
}

}  // namespace
}  // namespace platform
