// Flood fill: a span fill over 4-connected neighbours with an explicit stack, inside the
// clip rectangle. Pixels already in the fill colour are painted through like any other, so
// the fill first paints in a value no colour number has, which marks what has been reached
// without a mask, and turns the marks into the fill colour at the end. Runs are looked for
// sixteen pixels at a time, long ones 128 at a time.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/graphics/graphics_internal.h"

namespace platform {
namespace {

using raster::ClipRect;

constexpr std::uint8_t kReached = 16;  // above every colour number

// Sixteen pixels at a time in the compiler's portable vectors (one register where the
// machine has them); comparisons give lanes of all ones.
using Pixels16 = std::uint8_t __attribute__((vector_size(16)));
using Lanes16 = std::int8_t __attribute__((vector_size(16)));

Pixels16 Load16(const std::uint8_t* at) {
  Pixels16 v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

bool AnyLane(Lanes16 lanes) {
  std::uint64_t half[2];
  std::memcpy(half, &lanes, sizeof half);
  return (half[0] | half[1]) != 0;
}

// The index of the first lane set in `lanes`, 16 if none (pixel words are little-endian).
int FirstLane(Lanes16 lanes) {
  std::uint64_t half[2];
  std::memcpy(half, &lanes, sizeof half);
  if (half[0]) return std::countr_zero(half[0]) / 8;
  if (half[1]) return 8 + std::countr_zero(half[1]) / 8;
  return 16;
}

// The index of the last lane set in `lanes`, -1 if none.
int LastLane(Lanes16 lanes) {
  std::uint64_t half[2];
  std::memcpy(half, &lanes, sizeof half);
  if (half[1]) return 8 + (63 - std::countl_zero(half[1])) / 8;
  if (half[0]) return (63 - std::countl_zero(half[0])) / 8;
  return -1;
}

// A pixel to start a span from, and the span of the neighbouring row that queued it (whose
// pixels are all reached, so they need no second look).
struct Seed {
  std::int32_t x, y;
  std::int32_t parentY, parentLeft, parentRight;
};

class SpanFill {
 public:
  SpanFill(raster::Target& target, std::uint8_t border)
      : clip_(target.clip()), pixels_(target.pixels()), border_(border), stack_(SharedStack()) {
    border16_ = Pixels16{} + border;
    stack_.clear();
  }

  void Run(std::int32_t x, std::int32_t y) {
    stack_.push_back({x, y, -1, 0, -1});
    while (!stack_.empty()) {
      const Seed s = stack_.back();
      stack_.pop_back();
      if (Open(pixels_[Index(s.x, s.y)])) PaintSpan(s);
    }
  }

  // Turns the marks into `colour` over the rows and columns the fill reached.
  void Finish(std::uint8_t colour) {
    if (top_ > bottom_) return;
    for (std::int32_t y = top_; y <= bottom_; ++y) {
      std::uint8_t* row = pixels_ + Index(0, y);
      std::int32_t i = left_;
      auto paint16 = [row, colour](std::int32_t at) {
        const Pixels16 v = Load16(row + at);
        const Pixels16 marks = reinterpret_cast<Pixels16>(v == kReached);
        const Pixels16 painted = (v & ~marks) | (marks & colour);
        std::memcpy(row + at, &painted, sizeof painted);
      };
      for (; i + 127 <= right_; i += 128) {
        for (int k = 0; k < 128; k += 16) paint16(i + k);
      }
      for (; i + 15 <= right_; i += 16) paint16(i);
      if (i > right_) continue;
      if (right_ - left_ >= 15) {
        paint16(right_ - 15);  // overlapping what is done, where no marks are left
        continue;
      }
      for (; i <= right_; ++i) row[i] = row[i] == kReached ? colour : row[i];
    }
  }

 private:
  // Kept from fill to fill: most fills are small, and growing a fresh stack would cost more
  // than painting them.
  static std::vector<Seed>& SharedStack() {
    thread_local std::vector<Seed> stack;
    return stack;
  }
  static std::size_t Index(std::int64_t x, std::int64_t y) {
    return static_cast<std::size_t>(y * kScreenWidth + x);
  }
  bool Open(std::uint8_t pixel) const { return pixel != border_ && pixel != kReached; }
  Lanes16 Closed16(const std::uint8_t* at) const {
    const Pixels16 v = Load16(at);
    return (v == border16_) | (v == kReached);
  }

  // The first column in [from, to] of row `row` whose openness is `open`; to + 1 if none.
  std::int32_t Find(const std::uint8_t* row, std::int32_t from, std::int32_t to, bool open) const {
    std::int32_t i = from;
    // Most runs are short: one look at sixteen pixels of the row (some past `to`, which
    // count for nothing) settles them.
    const auto look = [&](std::int32_t at) {
      const Lanes16 closed = Closed16(row + at);
      return FirstLane(open ? ~closed : closed);
    };
    if (i <= to && i + 15 < kScreenWidth) {
      const int lane = look(i);
      if (lane < 16) return std::min(i + lane, to + 1);
      if (i + 15 >= to) return to + 1;
      i += 16;
    }
    // Long runs are passed over 128 pixels a step.
    for (; i + 127 <= to; i += 128) {
      Lanes16 all = Closed16(row + i), any = all;
      for (int k = 16; k < 128; k += 16) {
        const Lanes16 closed = Closed16(row + i + k);
        all &= closed;
        any |= closed;
      }
      if (AnyLane(open ? ~all : any)) break;
    }
    for (; i + 15 <= to; i += 16) {
      const int lane = look(i);
      if (lane < 16) return i + lane;
    }
    if (i <= to && i + 15 < kScreenWidth) return std::min(i + look(i), to + 1);
    while (i <= to && Open(row[i]) != open) ++i;
    return i;
  }

  // Going left from `from` down to `to`: the first closed column met; to - 1 if none.
  std::int32_t FindClosedLeftwards(const std::uint8_t* row, std::int32_t from,
                                   std::int32_t to) const {
    std::int32_t i = from;
    for (; i - 15 >= to; i -= 16) {
      const int lane = LastLane(Closed16(row + i - 15));
      if (lane >= 0) return i - 15 + lane;
    }
    // The rest in one look where the row has sixteen pixels up to i.
    if (i >= to && i >= 15) return std::max(i - 15 + LastLane(Closed16(row + i - 15)), to - 1);
    while (i >= to && Open(row[i])) --i;
    return i;
  }

  void PaintSpan(const Seed& seed) {
    const std::int32_t y = seed.y;
    std::uint8_t* row = pixels_ + Index(0, y);
    const std::int32_t left =
        FindClosedLeftwards(row, seed.x - 1, static_cast<std::int32_t>(clip_.left)) + 1;
    const std::int32_t right = Find(row, seed.x, static_cast<std::int32_t>(clip_.right), false) - 1;
    const std::int32_t width = right - left + 1;
    std::memset(row + left, kReached, static_cast<std::size_t>(width));
    left_ = std::min(left_, left);
    right_ = std::max(right_, right);
    top_ = std::min(top_, y);
    bottom_ = std::max(bottom_, y);
    for (const std::int32_t next : {y - 1, y + 1}) {
      if (next < clip_.top || next > clip_.bottom) continue;
      if (next != seed.parentY) {
        QueueRuns(left, right, next, y, left, right);
        continue;
      }
      // Only the ends that reach beyond the parent span can find anything new there.
      QueueRuns(left, std::min(right, seed.parentLeft - 1), next, y, left, right);
      QueueRuns(std::max(left, seed.parentRight + 1), right, next, y, left, right);
    }
  }

  // One seed for every open run within [from, to] of row y, each recording its parent span.
  // The parent comes as plain numbers: a seed built field by field and passed whole made
  // the processor wait for its stores.
  void QueueRuns(std::int32_t from, std::int32_t to, std::int32_t y, std::int32_t parentY,
                 std::int32_t parentLeft, std::int32_t parentRight) {
    const std::uint8_t* row = pixels_ + Index(0, y);
    for (std::int32_t x = Find(row, from, to, true); x <= to;
         x = Find(row, Find(row, x, to, false), to, true)) {
      stack_.push_back({x, y, parentY, parentLeft, parentRight});
    }
  }

  ClipRect clip_;
  std::uint8_t* pixels_;
  std::uint8_t border_;
  Pixels16 border16_{};
  std::int32_t left_ = kScreenWidth, right_ = -1, top_ = kScreenHeight, bottom_ = -1;
  std::vector<Seed>& stack_;
};

}  // namespace

void FillEnclosedArea(int x, int y, int border) {
  raster::Target target;
  const std::int64_t sx = target.originX() + x, sy = target.originY() + y;
  if (!target.clip().Contains(sx, sy)) return;
  const std::uint8_t borderColour = raster::ColourByte(border);
  if (target.pixels()[sy * kScreenWidth + sx] == borderColour) return;
  SpanFill fill(target, borderColour);
  fill.Run(static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy));
  fill.Finish(raster::ColourByte(FillColour()));
}

}  // namespace platform
