// Flood fill: a span fill over 4-connected neighbours with an explicit stack, inside the
// clip rectangle. Pixels already in the fill colour are painted through like any other,
// so a mask records what has been reached instead of the colours.
#include <vector>

#include "platform/graphics_internal.h"

namespace platform {
namespace {

using raster::ClipRect;

struct Seed {
  std::int32_t x, y;
};

class SpanFill {
 public:
  SpanFill(raster::Target& target, std::uint8_t border, std::uint8_t colour)
      : clip_(target.clip()),
        pixels_(target.pixels()),
        border_(border),
        colour_(colour),
        reached_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0) {}

  void Run(std::int32_t x, std::int32_t y) {
    stack_.push_back({x, y});
    while (!stack_.empty()) {
      const Seed s = stack_.back();
      stack_.pop_back();
      if (Open(s.x, s.y)) PaintSpan(s.x, s.y);
    }
  }

 private:
  std::size_t Index(std::int64_t x, std::int64_t y) const {
    return static_cast<std::size_t>(y * kScreenWidth + x);
  }
  bool Open(std::int64_t x, std::int64_t y) const {
    const std::size_t i = Index(x, y);
    return !reached_[i] && pixels_[i] != border_;
  }

  void PaintSpan(std::int32_t x, std::int32_t y) {
    std::int32_t left = x, right = x;
    while (left > clip_.left && Open(left - 1, y)) --left;
    while (right < clip_.right && Open(right + 1, y)) ++right;
    for (std::int32_t i = left; i <= right; ++i) {
      reached_[Index(i, y)] = 1;
      pixels_[Index(i, y)] = colour_;
    }
    if (y > clip_.top) QueueRuns(left, right, y - 1);
    if (y < clip_.bottom) QueueRuns(left, right, y + 1);
  }

  // One seed for every open run of row y below or above the painted span.
  void QueueRuns(std::int32_t left, std::int32_t right, std::int32_t y) {
    bool inRun = false;
    for (std::int32_t i = left; i <= right; ++i) {
      const bool open = Open(i, y);
      if (open && !inRun) stack_.push_back({i, y});
      inRun = open;
    }
  }

  ClipRect clip_;
  std::uint8_t* pixels_;
  std::uint8_t border_, colour_;
  std::vector<std::uint8_t> reached_;
  std::vector<Seed> stack_;
};

}  // namespace

void FillEnclosedArea(int x, int y, int border) {
  raster::Target target;
  const std::int64_t sx = target.originX() + x, sy = target.originY() + y;
  if (!target.clip().Contains(sx, sy)) return;
  const std::uint8_t borderColour = raster::ColourByte(border);
  if (target.pixels()[sy * kScreenWidth + sx] == borderColour) return;
  SpanFill(target, borderColour, raster::ColourByte(FillColour()))
      .Run(static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy));
}

}  // namespace platform
