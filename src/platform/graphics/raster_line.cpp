// Lines. The pixel of step i along the major axis is offset by round(i * minor / major)
// (halves rounded up) on the minor axis. Because that offset can be computed for any
// step, a line far outside the screen is cut to the clip rectangle first and only the
// visible steps are walked, with exactly the pixels the whole line would have.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/graphics/graphics_internal.h"

namespace platform::raster {
namespace {

struct QuotientRemainder {
  std::int64_t quotient, remainder;
};

// (a * b + add) / divisor without overflow for 0 <= a, b, add, divisor < 2^36.
QuotientRemainder MulAddDiv(std::int64_t a, std::int64_t b, std::int64_t add,
                            std::int64_t divisor) {
  constexpr int kShift = 18;
  const std::int64_t high = b >> kShift, low = b & ((std::int64_t{1} << kShift) - 1);
  const std::int64_t q1 = a * high / divisor, r1 = a * high % divisor;
  const std::int64_t rest = (r1 << kShift) + a * low + add;
  return {(q1 << kShift) + rest / divisor, rest % divisor};
}

// Steps 0..major of a line whose minor offset at step i is round(i * minor / major).
struct LineWalk {
  std::int64_t major, minor;
  std::int64_t OffsetAt(std::int64_t i) const {
    if (major == 0) return 0;
    return MulAddDiv(2 * i, minor, major, 2 * major).quotient;
  }
  // The first step in [lo, hi] whose offset is at least `offset` (hi + 1 if none).
  std::int64_t FirstReaching(std::int64_t lo, std::int64_t hi, std::int64_t offset) const {
    while (lo <= hi) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      if (OffsetAt(mid) >= offset) {
        hi = mid - 1;
      } else {
        lo = mid + 1;
      }
    }
    return lo;
  }
};

// Walks the line from (x1, y1) along a major axis that runs in +1 steps; `swapped` says
// whether the major axis is y. The minor coordinate moves by `minorStep` (+1 or -1).
void WalkClipped(Target& target, std::int64_t major1, std::int64_t minor1, const LineWalk& walk,
                 int minorStep, bool swapped, std::uint8_t colour) {
  const ClipRect& c = target.clip();
  const std::int64_t majorLo = swapped ? c.top : c.left, majorHi = swapped ? c.bottom : c.right;
  const std::int64_t minorLo = swapped ? c.left : c.top, minorHi = swapped ? c.right : c.bottom;
  std::int64_t first = std::max<std::int64_t>(0, majorLo - major1);
  std::int64_t last = std::min(walk.major, majorHi - major1);
  if (first > last) return;
  // Offsets (never negative, growing with the step) that keep the minor coordinate inside.
  const std::int64_t offsetLo = minorStep > 0 ? minorLo - minor1 : minor1 - minorHi;
  const std::int64_t offsetHi = minorStep > 0 ? minorHi - minor1 : minor1 - minorLo;
  // A line whose minor range lies inside needs no search: offsets run from 0 to walk.minor.
  if (offsetLo > 0 || offsetHi < walk.minor) {
    first = walk.FirstReaching(first, last, offsetLo);
    last = walk.FirstReaching(first, last, offsetHi + 1) - 1;
    if (first > last) return;
  }

  // From step 0 the offset is 0 and the error walk.major; a later start needs the division.
  std::int64_t offset = 0, error = walk.major;
  if (first > 0) {
    const auto start = MulAddDiv(2 * first, walk.minor, walk.major, 2 * walk.major);
    offset = start.quotient;
    error = start.remainder;
  }
  for (std::int64_t i = first; i <= last; ++i) {
    const std::int64_t major = major1 + i, minor = minor1 + minorStep * offset;
    if (swapped) {
      target.Plot(minor, major, colour);
    } else {
      target.Plot(major, minor, colour);
    }
    error += 2 * walk.minor;
    if (error >= 2 * walk.major) {
      error -= 2 * walk.major;
      ++offset;
    }
  }
}

}  // namespace

void RasterLine(Target& target, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                std::uint8_t colour) {
  if (!target.clip().Touches(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
                             std::max(y1, y2))) {
    return;
  }
  const bool swapped = std::abs(y2 - y1) > std::abs(x2 - x1);
  if (swapped) {
    std::swap(x1, y1);
    std::swap(x2, y2);
  }
  // Walk from the lower major end so that a line and its reverse are the same pixels.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (y1 == y2) {  // a run along one row or column: no steps to walk
    if (swapped) {
      target.Column(y1, x1, x2, colour);
    } else {
      target.Span(x1, x2, y1, colour);
    }
    return;
  }
  const LineWalk walk{x2 - x1, std::abs(y2 - y1)};
  WalkClipped(target, x1, y1, walk, y2 >= y1 ? 1 : -1, swapped, colour);
}

}  // namespace platform::raster
