// PCG32 (O'Neill's permuted congruential generator, XSH-RR output). Pure integer
// arithmetic with fixed widths, so every compiler gives the same sequence.
#include <cstdint>

#include "platform/services.h"

namespace platform {
namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ull;
// The stream of the reference implementation's demo (sequence 54), so its published
// outputs can check ours.
constexpr std::uint64_t kIncrement = (54u << 1) | 1u;

std::uint64_t& State() {
  static std::uint64_t state = 0x853c49e6748fea9bull;
  return state;
}

std::uint32_t NextRandom() {
  std::uint64_t& state = State();
  const std::uint64_t old = state;
  state = old * kMultiplier + kIncrement;
  const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<std::uint32_t>(old >> 59u);
  return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

}  // namespace

void SeedRandom(std::uint32_t seed) {
  State() = 0;
  NextRandom();
  State() += seed;
  NextRandom();
}

void SeedRandomFromTimeOfDay() {
  const TimeOfDay now = CurrentTimeOfDay();
  const auto byte = [](int value) { return static_cast<std::uint32_t>(value) & 0xFFu; };
  SeedRandom(byte(now.hours) << 24 | byte(now.minutes) << 16 | byte(now.seconds) << 8 |
             byte(now.hundredths));
}

int RandomBelow(int n) {
  if (n <= 0) return 0;
  const auto bound = static_cast<std::uint32_t>(n);
  // Values below 2^32 mod n would make the low results more likely; draw again.
  const std::uint32_t threshold = (0u - bound) % bound;
  for (;;) {
    const std::uint32_t r = NextRandom();
    if (r >= threshold) return static_cast<int>(r % bound);
  }
}

}  // namespace platform
