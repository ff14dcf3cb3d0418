// Helpers of the sound tests: where a rendered or recorded stream sounds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform::sdl {

// First and one-past-last non-silent sample; (size, 0) for silence.
inline std::pair<std::size_t, std::size_t> SoundingSpan(const std::vector<std::int16_t>& samples) {
  std::size_t first = samples.size(), last = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] != 0) {
      first = std::min(first, i);
      last = i + 1;
    }
  }
  return {first, last};
}

}  // namespace platform::sdl
