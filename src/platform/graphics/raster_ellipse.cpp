// Circles, elliptic arcs and filled ellipses.
//
// Every figure starts from one outline per pair of radii: the midpoint ellipse, an
// 8-connected ring of pixels that a 4-connected flood fill cannot cross. An arc is a
// stretch of that same ring, from the pixel nearest its start angle to the pixel nearest
// its end angle, so arcs sharing an end angle share that end pixel, and arcs of one ellipse
// never stray from the full figure. Angles are parametric: angle t lies at
// (xRadius cos t, -yRadius sin t) from the centre, upwards on the screen for 90 degrees.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/graphics/graphics_internal.h"

namespace platform {
namespace {

using raster::Target;

// Larger radii (and negative ones) draw nothing; 16-bit radii are all the game knows,
// and this keeps the midpoint arithmetic inside 64 bits.
constexpr std::int64_t kMaxRadius = 32767;

struct Offset {
  std::int32_t x, y;  // from the centre, y downwards
};

// The quarter with x, y >= 0, from (xRadius, 0) to (0, yRadius); both radii >= 1.
std::vector<Offset> QuarterOutline(std::int64_t rx, std::int64_t ry) {
  const std::int64_t rx2 = rx * rx, ry2 = ry * ry;
  // Every step moves x or y, so rx + ry + 1 pixels are room enough; the check costs little.
  std::vector<Offset> points(static_cast<std::size_t>(rx + ry + 1));
  std::size_t count = 0;
  std::int64_t x = 0, y = ry;
  std::int64_t px = 0, py = 2 * rx2 * y;
  auto emit = [&] {
    if (count == points.size()) points.resize(count + 1);
    points[count++] = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
  };
  emit();
  // Decision values are kept four times too large so that they stay whole numbers.
  std::int64_t p = 4 * ry2 - 4 * rx2 * ry + rx2;
  while (px < py) {
    ++x;
    px += 2 * ry2;
    if (p < 0) {
      p += 4 * (ry2 + px);
    } else {
      --y;
      py -= 2 * rx2;
      p += 4 * (ry2 + px - py);
    }
    emit();
  }
  p = 4 * (ry2 * (x * x + x) + rx2 * ((y - 1) * (y - 1) - ry2)) + ry2;
  while (y > 0) {
    --y;
    py -= 2 * rx2;
    if (p > 0) {
      p += 4 * (rx2 - py);
    } else {
      ++x;
      px += 2 * ry2;
      p += 4 * (rx2 - py + px);
    }
    emit();
  }
  // Very flat ellipses reach the axis before the tip; the rest of the tip is a run.
  while (x < rx) {
    ++x;
    emit();
  }
  points.resize(count);
  std::reverse(points.begin(), points.end());
  return points;
}

// The whole ring, counter-clockwise on the screen from angle 0, each pixel once, read from
// its quarter without being copied out: the quarter itself above the centre to the right,
// then mirrored to the left (backwards, without the pixel on the vertical axis), below the
// centre to the left (without those on the horizontal axis) and to the right (backwards,
// without either). Along the quarter x never grows and y never shrinks, so the one pixel
// with x = 0 is the last and those with y = 0 are the first `onAxis`.
class RingView {
 public:
  explicit RingView(const std::vector<Offset>& quarter)
      : q_(quarter), n_(quarter.size()), onAxis_(0) {
    while (q_[onAxis_].y == 0) ++onAxis_;  // the last pixel has y = yRadius >= 1
  }
  std::size_t size() const { return 4 * n_ - 2 - 2 * onAxis_; }
  Offset operator[](std::size_t i) const {
    if (i < n_) return {q_[i].x, -q_[i].y};
    i -= n_;
    if (i < n_ - 1) return {-q_[n_ - 2 - i].x, -q_[n_ - 2 - i].y};
    i -= n_ - 1;
    if (i < n_ - onAxis_) return {-q_[onAxis_ + i].x, q_[onAxis_ + i].y};
    i -= n_ - onAxis_;
    return {q_[n_ - 2 - i].x, q_[n_ - 2 - i].y};
  }

 private:
  const std::vector<Offset>& q_;
  std::size_t n_, onAxis_;
};

double Mod360(double a) {
  const double m = std::fmod(a, 360.0);
  return m < 0 ? m + 360.0 : m;
}

// The angles an arc covers: from `start` counter-clockwise through `sweep` degrees.
struct AngleRange {
  double start;
  double sweep;
  bool full;
  double end() const { return Mod360(start + sweep); }
  bool Covers(double angle) const { return full || Mod360(angle - start) <= sweep; }
};

AngleRange ArcAngles(int startAngle, int endAngle) {
  const std::int64_t s = startAngle, e = endAngle;
  if (e - s >= 360) return {0, 360, true};
  std::int64_t sweep = e - s;
  if (s > e) {
    sweep = ((sweep % 360) + 360) % 360;
    if (sweep == 0) return {0, 360, true};  // running from start round to the same angle
  }
  return {Mod360(static_cast<double>(s)), static_cast<double>(sweep), false};
}

double ParametricAngle(const Offset& o, std::int64_t rx, std::int64_t ry) {
  const double a = std::atan2(-static_cast<double>(o.y) / static_cast<double>(ry),
                              static_cast<double>(o.x) / static_cast<double>(rx));
  return Mod360(a * 180.0 / std::numbers::pi);
}

// A figure's quarter and, for a kept one once an arc has needed them, the angles of its ring
// in order. The game draws the same few figures over and over, so those of the radii drawn
// last are kept; large ones are not, so the kept ones stay small.
struct Ring {
  std::int64_t rx = -1, ry = -1;
  std::vector<Offset> quarter;
  std::vector<double> angles;
  bool kept = false;
};

constexpr std::size_t kKeptRings = 16;
constexpr std::size_t kLargestKeptRing = 8192;

Ring& RingFor(std::int64_t rx, std::int64_t ry) {
  static std::array<Ring, kKeptRings> kept;
  static std::size_t next = 0;
  static Ring notKept;
  for (Ring& r : kept) {
    if (r.rx == rx && r.ry == ry) return r;
  }
  const bool keep = 4 * static_cast<std::size_t>(rx + ry + 1) <= kLargestKeptRing;
  Ring& ring = keep ? kept[next++ % kKeptRings] : notKept;
  ring.rx = rx;  // the one not kept is never looked up
  ring.ry = ry;
  ring.quarter = QuarterOutline(rx, ry);
  ring.angles.clear();
  ring.kept = keep;
  return ring;
}

// The ring index whose angle is nearest to `angle`; the first of equals. The ring runs
// counter-clockwise from angle 0 with every step moving away from the last, so its angles
// never decrease along it (equal only on the runs along the horizontal axis): the nearest is
// at the first angle not below `angle`, just before it, or across 0 at either end. Only the
// angles a search looks at are worked out.
std::size_t NearestIndex(const Ring& ring, const RingView& points, double angle) {
  auto angleAt = [&](std::size_t i) {
    return ring.angles.empty() ? ParametricAngle(points[i], ring.rx, ring.ry) : ring.angles[i];
  };
  // The first index whose angle is not below `value`.
  auto firstNotBelow = [&](std::size_t lo, std::size_t hi, double value) {
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (angleAt(mid) < value) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return lo;
  };
  const std::size_t n = points.size();
  const std::size_t above = firstNotBelow(0, n, angle);  // n when every angle is below
  // The first of each run of equal angles there: at both ends, just below and from `above`.
  const std::size_t candidates[] = {0, firstNotBelow(0, n - 1, angleAt(n - 1)),
                                    above > 0 ? firstNotBelow(0, above - 1, angleAt(above - 1)) : 0,
                                    above};
  std::size_t best = 0;
  double bestDistance = 1e9;
  for (std::size_t i : candidates) {
    if (i >= n) continue;
    const double d = std::abs(angleAt(i) - angle);
    const double distance = std::min(d, 360.0 - d);
    if (distance < bestDistance || (distance == bestDistance && i < best)) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

void PlotRingStretch(Target& target, std::int64_t cx, std::int64_t cy, std::int64_t rx,
                     std::int64_t ry, const AngleRange& range, std::uint8_t colour) {
  Ring& figure = RingFor(rx, ry);
  const std::vector<Offset>& quarter = figure.quarter;
  if (range.full) {
    // The whole ring is its quarter mirrored, in whatever order (pixels on the axes twice).
    const raster::ClipRect& clip = target.clip();
    for (const Offset& o : quarter) {
      if (cy - o.y > clip.bottom || cy + o.y < clip.top) continue;  // both rows outside
      target.Plot(cx + o.x, cy - o.y, colour);
      target.Plot(cx - o.x, cy - o.y, colour);
      target.Plot(cx - o.x, cy + o.y, colour);
      target.Plot(cx + o.x, cy + o.y, colour);
    }
    return;
  }
  const RingView ring(quarter);
  if (figure.kept && figure.angles.empty()) {
    figure.angles.resize(ring.size());
    for (std::size_t i = 0; i < ring.size(); ++i)
      figure.angles[i] = ParametricAngle(ring[i], rx, ry);
  }
  const std::size_t first = NearestIndex(figure, ring, range.start);
  const std::size_t last = NearestIndex(figure, ring, range.end());
  std::size_t count = (last + ring.size() - first) % ring.size() + 1;
  // Nearly full arcs whose two ends land on one pixel are the whole ring.
  if (count == 1 && range.sweep > 180) count = ring.size();
  for (std::size_t k = 0, i = first; k < count; ++k, i = i + 1 == ring.size() ? 0 : i + 1) {
    const Offset o = ring[i];
    target.Plot(cx + o.x, cy + o.y, colour);
  }
}

// An ellipse with a zero radius is a straight segment (or a point); the arc is the part
// of it the covered angles reach.
void PlotFlatArc(Target& target, std::int64_t cx, std::int64_t cy, std::int64_t rx, std::int64_t ry,
                 const AngleRange& range, std::uint8_t colour) {
  const bool horizontal = ry == 0;
  const double radius = static_cast<double>(horizontal ? rx : ry);
  auto position = [&](double degrees) {
    const double t = degrees * std::numbers::pi / 180.0;
    return horizontal ? radius * std::cos(t) : -radius * std::sin(t);
  };
  double lo = std::min(position(range.start), position(range.end()));
  double hi = std::max(position(range.start), position(range.end()));
  for (double axisAngle : {0.0, 90.0, 180.0, 270.0}) {
    if (!range.Covers(axisAngle)) continue;
    lo = std::min(lo, position(axisAngle));
    hi = std::max(hi, position(axisAngle));
  }
  const std::int64_t from = std::lround(lo), to = std::lround(hi);
  if (horizontal) {
    raster::RasterLine(target, cx + from, cy, cx + to, cy, colour);
  } else {
    raster::RasterLine(target, cx, cy + from, cx, cy + to, colour);
  }
}

bool RadiiDrawable(std::int64_t rx, std::int64_t ry) {
  return rx >= 0 && ry >= 0 && rx <= kMaxRadius && ry <= kMaxRadius;
}

void PlotArc(Target& target, std::int64_t cx, std::int64_t cy, std::int64_t rx, std::int64_t ry,
             const AngleRange& range, std::uint8_t colour) {
  if (!target.clip().Touches(cx - rx, cy - ry, cx + rx, cy + ry)) return;
  if (rx == 0 || ry == 0) {
    PlotFlatArc(target, cx, cy, rx, ry, range, colour);
    return;
  }
  PlotRingStretch(target, cx, cy, rx, ry, range, colour);
}

}  // namespace

void DrawEllipticArc(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius) {
  if (!RadiiDrawable(xRadius, yRadius)) return;
  Target target;
  PlotArc(target, target.originX() + x, target.originY() + y, xRadius, yRadius,
          ArcAngles(startAngle, endAngle), raster::ColourByte(DrawingColour()));
}

void DrawArc(int x, int y, int startAngle, int endAngle, int radius) {
  DrawEllipticArc(x, y, startAngle, endAngle, radius, radius);
}

void DrawCircle(int x, int y, int radius) {
  DrawEllipticArc(x, y, 0, 360, radius, radius);
}

void DrawFilledEllipse(int x, int y, int xRadius, int yRadius) {
  if (!RadiiDrawable(xRadius, yRadius)) return;
  Target target;
  const std::int64_t cx = target.originX() + x, cy = target.originY() + y;
  if (!target.clip().Touches(cx - xRadius, cy - yRadius, cx + xRadius, cy + yRadius)) return;
  const AngleRange whole{0, 360, true};
  const std::uint8_t outline = raster::ColourByte(DrawingColour());
  if (xRadius == 0 || yRadius == 0) {
    PlotFlatArc(target, cx, cy, xRadius, yRadius, whole, outline);
    return;
  }
  // Each row is filled out to the outline's widest pixel; the outline then covers its own.
  std::vector<std::int32_t> widest(static_cast<std::size_t>(yRadius) + 1, 0);
  for (const Offset& o : RingFor(xRadius, yRadius).quarter) {
    widest[o.y] = std::max(widest[o.y], o.x);
  }
  const std::uint8_t inside = raster::ColourByte(FillColour());
  // Only the rows inside the clip: below the centre, then above it.
  const raster::ClipRect& clip = target.clip();
  const std::int64_t lastBelow = std::min<std::int64_t>(yRadius, clip.bottom - cy);
  for (std::int64_t dy = std::max<std::int64_t>(0, clip.top - cy); dy <= lastBelow; ++dy) {
    target.Span(cx - widest[dy], cx + widest[dy], cy + dy, inside);
  }
  const std::int64_t lastAbove = std::min<std::int64_t>(yRadius, cy - clip.top);
  for (std::int64_t dy = std::max<std::int64_t>(1, cy - clip.bottom); dy <= lastAbove; ++dy) {
    target.Span(cx - widest[dy], cx + widest[dy], cy - dy, inside);
  }
  PlotRingStretch(target, cx, cy, xRadius, yRadius, whole, outline);
}

}  // namespace platform
