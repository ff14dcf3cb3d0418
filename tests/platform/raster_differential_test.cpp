// The row-wise primitives against the plain per-pixel code they replaced, kept here as the
// reference: random operation sequences (in the graphics fuzz target's input format) and the
// fuzz seeds are drawn both ways, and after every operation the two pictures (and every
// captured image) must agree byte for byte. The reference shares the line and outline
// arithmetic with the product, so small figures are also checked against pictures worked
// out by hand from the drawing rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/graphics/font_data.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/graphics_internal.h"

namespace platform {
namespace {

// ---- The reference: per-pixel code on a picture of its own, reading the drawing state.

raster::ClipRect ActiveRefClip() {
  const DrawingArea v = CurrentDrawingArea();
  if (v.clip) return {v.left, v.top, v.right, v.bottom};
  return {0, 0, kScreenWidth - 1, kScreenHeight - 1};
}

class RefTarget {
 public:
  explicit RefTarget(ScreenPixels& pixels) : pixels_(pixels), clip_(ActiveRefClip()) {
    const DrawingArea v = CurrentDrawingArea();
    originX_ = v.left;
    originY_ = v.top;
  }
  std::int64_t originX() const { return originX_; }
  std::int64_t originY() const { return originY_; }
  const raster::ClipRect& clip() const { return clip_; }
  ScreenPixels& pixels() { return pixels_; }
  void Plot(std::int64_t x, std::int64_t y, std::uint8_t colour) {
    if (clip_.Contains(x, y)) pixels_[y * kScreenWidth + x] = colour;
  }
  void Span(std::int64_t x1, std::int64_t x2, std::int64_t y, std::uint8_t colour) {
    if (x1 > x2) std::swap(x1, x2);
    for (std::int64_t x = x1; x <= x2; ++x) Plot(x, y, colour);
  }
  int PixelAt(std::int64_t x, std::int64_t y) const {
    const std::int64_t ax = originX_ + x, ay = originY_ + y;
    if (ax < 0 || ay < 0 || ax >= kScreenWidth || ay >= kScreenHeight) return 0;
    return pixels_[ay * kScreenWidth + ax];
  }

 private:
  ScreenPixels& pixels_;
  raster::ClipRect clip_;
  std::int64_t originX_, originY_;
};

constexpr std::int64_t kRefLargestImage = 65535;

std::int64_t RefPlaneBytes(std::int64_t width) {
  return (width + 7) / 8;
}
std::int64_t RefBytesFor(std::int64_t width, std::int64_t height) {
  if (width > 8 * kRefLargestImage || height > kRefLargestImage) return 0;
  const std::int64_t bytes = 6 + 4 * RefPlaneBytes(width) * height;
  return bytes > kRefLargestImage ? 0 : bytes;
}

std::vector<std::uint8_t> RefCapture(ScreenPixels& pixels, int left, int top, int right,
                                     int bottom) {
  std::int64_t l = left, t = top, r = right, b = bottom;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  const std::int64_t width = r - l + 1, height = b - t + 1;
  const std::int64_t bytes = RefBytesFor(width, height);
  std::vector<std::uint8_t> image(static_cast<std::size_t>(bytes), 0);
  if (bytes == 0) return image;
  image[0] = static_cast<std::uint8_t>(width & 0xFF);
  image[1] = static_cast<std::uint8_t>((width >> 8) & 0xFF);
  image[2] = static_cast<std::uint8_t>(height & 0xFF);
  image[3] = static_cast<std::uint8_t>((height >> 8) & 0xFF);
  const RefTarget source(pixels);
  const std::int64_t planeBytes = RefPlaneBytes(width);
  std::uint8_t* row = image.data() + 6;
  for (std::int64_t y = 0; y < height; ++y, row += 4 * planeBytes) {
    for (std::int64_t x = 0; x < width; ++x) {
      const int colour = source.PixelAt(l + x, t + y);
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
      for (int plane = 0; plane < 4; ++plane) {
        if (colour & (1 << plane)) row[plane * planeBytes + x / 8] |= bit;
      }
    }
  }
  return image;
}

void RefPaste(ScreenPixels& pixels, int x, int y, const std::vector<std::uint8_t>& image) {
  if (image.size() < 6) return;
  const std::int64_t width = image[0] | (image[1] << 8);
  const std::int64_t height = image[2] | (image[3] << 8);
  if (width == 0 || height == 0) return;
  if (RefBytesFor(width, height) != static_cast<std::int64_t>(image.size())) return;
  RefTarget target(pixels);
  const std::int64_t left = target.originX() + x, top = target.originY() + y;
  const std::int64_t planeBytes = RefPlaneBytes(width);
  const std::uint8_t* row = image.data() + 6;
  for (std::int64_t py = 0; py < height; ++py, row += 4 * planeBytes) {
    for (std::int64_t px = 0; px < width; ++px) {
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (px % 8));
      int colour = 0;
      for (int plane = 0; plane < 4; ++plane) {
        if (row[plane * planeBytes + px / 8] & bit) colour |= 1 << plane;
      }
      target.Plot(left + px, top + py, static_cast<std::uint8_t>(colour));
    }
  }
}

// The span fill as it was: a mask of what has been reached, each span grown and each
// neighbouring row scanned a pixel at a time.
void RefFill(ScreenPixels& pixels, int x, int y, int border) {
  RefTarget target(pixels);
  const raster::ClipRect c = target.clip();
  const std::int64_t sx = target.originX() + x, sy = target.originY() + y;
  const std::uint8_t borderColour = static_cast<std::uint8_t>(border & 15);
  const std::uint8_t colour = static_cast<std::uint8_t>(FillColour());
  if (!c.Contains(sx, sy) || pixels[sy * kScreenWidth + sx] == borderColour) return;
  std::vector<std::uint8_t> mask(pixels.size(), 0);
  std::uint8_t* const p = pixels.data();
  std::uint8_t* const reached = mask.data();
  auto open = [&](std::int64_t i) { return !reached[i] && p[i] != borderColour; };
  std::vector<std::int64_t> stack{sy * kScreenWidth + sx};
  while (!stack.empty()) {
    const std::int64_t seed = stack.back();
    stack.pop_back();
    if (!open(seed)) continue;
    const std::int64_t row = seed / kScreenWidth, rowStart = row * kScreenWidth;
    std::int64_t left = seed, right = seed;
    while (left > rowStart + c.left && open(left - 1)) --left;
    while (right < rowStart + c.right && open(right + 1)) ++right;
    for (std::int64_t i = left; i <= right; ++i) {
      reached[i] = 1;
      p[i] = colour;
    }
    for (const std::int64_t next : {row - 1, row + 1}) {
      if (next < c.top || next > c.bottom) continue;
      bool inRun = false;
      for (std::int64_t i = left; i <= right; ++i) {
        const std::int64_t j = i + (next - row) * kScreenWidth;
        const bool isOpen = open(j);
        if (isOpen && !inRun) stack.push_back(j);
        inRun = isOpen;
      }
    }
  }
}

void RefClearDrawingArea(ScreenPixels& pixels) {
  const DrawingArea v = CurrentDrawingArea();
  for (int y = v.top; y <= v.bottom; ++y) {
    for (int x = v.left; x <= v.right; ++x) {
      pixels[y * kScreenWidth + x] = static_cast<std::uint8_t>(BackgroundColour());
    }
  }
}

// The line as walked before: every step of the whole line's visible stretch, found by
// binary searches on the minor offset, each pixel plotted through the clip check.
struct RefQuotientRemainder {
  std::int64_t quotient, remainder;
};

RefQuotientRemainder RefMulAddDiv(std::int64_t a, std::int64_t b, std::int64_t add,
                                  std::int64_t divisor) {
  constexpr int kShift = 18;
  const std::int64_t high = b >> kShift, low = b & ((std::int64_t{1} << kShift) - 1);
  const std::int64_t q1 = a * high / divisor, r1 = a * high % divisor;
  const std::int64_t rest = (r1 << kShift) + a * low + add;
  return {(q1 << kShift) + rest / divisor, rest % divisor};
}

struct RefLineWalk {
  std::int64_t major, minor;
  std::int64_t OffsetAt(std::int64_t i) const {
    if (major == 0) return 0;
    return RefMulAddDiv(2 * i, minor, major, 2 * major).quotient;
  }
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

void RefRasterLine(RefTarget& target, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                   std::int64_t y2, std::uint8_t colour) {
  if (!target.clip().Touches(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
                             std::max(y1, y2))) {
    return;
  }
  const bool swapped = std::abs(y2 - y1) > std::abs(x2 - x1);
  if (swapped) {
    std::swap(x1, y1);
    std::swap(x2, y2);
  }
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const RefLineWalk walk{x2 - x1, std::abs(y2 - y1)};
  const int minorStep = y2 >= y1 ? 1 : -1;
  const raster::ClipRect& c = target.clip();
  const std::int64_t majorLo = swapped ? c.top : c.left, majorHi = swapped ? c.bottom : c.right;
  const std::int64_t minorLo = swapped ? c.left : c.top, minorHi = swapped ? c.right : c.bottom;
  std::int64_t first = std::max<std::int64_t>(0, majorLo - x1);
  std::int64_t last = std::min(walk.major, majorHi - x1);
  if (first > last) return;
  const std::int64_t offsetLo = minorStep > 0 ? minorLo - y1 : y1 - minorHi;
  const std::int64_t offsetHi = minorStep > 0 ? minorHi - y1 : y1 - minorLo;
  first = walk.FirstReaching(first, last, offsetLo);
  last = walk.FirstReaching(first, last, offsetHi + 1) - 1;
  for (std::int64_t i = first; i <= last; ++i) {
    const std::int64_t major = x1 + i, minor = y1 + minorStep * walk.OffsetAt(i);
    if (swapped) {
      target.Plot(minor, major, colour);
    } else {
      target.Plot(major, minor, colour);
    }
  }
}

void RefLine(ScreenPixels& pixels, int x1, int y1, int x2, int y2) {
  RefTarget target(pixels);
  const std::int64_t ox = target.originX(), oy = target.originY();
  RefRasterLine(target, ox + x1, oy + y1, ox + x2, oy + y2,
                static_cast<std::uint8_t>(DrawingColour()));
}

void RefRectangle(ScreenPixels& pixels, int left, int top, int right, int bottom) {
  RefTarget target(pixels);
  const std::int64_t l = target.originX() + left, r = target.originX() + right;
  const std::int64_t t = target.originY() + top, b = target.originY() + bottom;
  const std::uint8_t colour = static_cast<std::uint8_t>(DrawingColour());
  RefRasterLine(target, l, t, r, t, colour);
  RefRasterLine(target, r, t, r, b, colour);
  RefRasterLine(target, r, b, l, b, colour);
  RefRasterLine(target, l, b, l, t, colour);
}

// Circles, arcs and filled ellipses as drawn before: each arc's whole ring built in order
// with the angle of every pixel, the nearest ones found by a scan.
// Larger radii (and negative ones) draw nothing; 16-bit radii are all the game knows,
// and this keeps the midpoint arithmetic inside 64 bits.
constexpr std::int64_t kRefMaxRadius = 32767;

struct RefOffset {
  std::int32_t x, y;  // from the centre, y downwards
};

// The quarter with x, y >= 0, from (xRadius, 0) to (0, yRadius); both radii >= 1.
std::vector<RefOffset> RefQuarterOutline(std::int64_t rx, std::int64_t ry) {
  const std::int64_t rx2 = rx * rx, ry2 = ry * ry;
  std::vector<RefOffset> points;
  std::int64_t x = 0, y = ry;
  std::int64_t px = 0, py = 2 * rx2 * y;
  auto emit = [&] {
    points.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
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
  std::reverse(points.begin(), points.end());
  return points;
}

// The whole ring, counter-clockwise on the screen from angle 0, each pixel once.
std::vector<RefOffset> RefFullOutline(std::int64_t rx, std::int64_t ry) {
  const std::vector<RefOffset> q = RefQuarterOutline(rx, ry);
  std::vector<RefOffset> ring;
  ring.reserve(q.size() * 4);
  for (const RefOffset& o : q) ring.push_back({o.x, -o.y});
  for (auto it = q.rbegin(); it != q.rend(); ++it) {
    if (it->x != 0) ring.push_back({-it->x, -it->y});
  }
  for (const RefOffset& o : q) {
    if (o.y != 0) ring.push_back({-o.x, o.y});
  }
  for (auto it = q.rbegin(); it != q.rend(); ++it) {
    if (it->x != 0 && it->y != 0) ring.push_back({it->x, it->y});
  }
  return ring;
}

double RefMod360(double a) {
  const double m = std::fmod(a, 360.0);
  return m < 0 ? m + 360.0 : m;
}

// The angles an arc covers: from `start` counter-clockwise through `sweep` degrees.
struct RefAngleRange {
  double start;
  double sweep;
  bool full;
  double end() const { return RefMod360(start + sweep); }
  bool Covers(double angle) const { return full || RefMod360(angle - start) <= sweep; }
};

RefAngleRange RefArcAngles(int startAngle, int endAngle) {
  const std::int64_t s = startAngle, e = endAngle;
  if (e - s >= 360) return {0, 360, true};
  std::int64_t sweep = e - s;
  if (s > e) {
    sweep = ((sweep % 360) + 360) % 360;
    if (sweep == 0) return {0, 360, true};  // running from start round to the same angle
  }
  return {RefMod360(static_cast<double>(s)), static_cast<double>(sweep), false};
}

double RefParametricAngle(const RefOffset& o, std::int64_t rx, std::int64_t ry) {
  const double a = std::atan2(-static_cast<double>(o.y) / static_cast<double>(ry),
                              static_cast<double>(o.x) / static_cast<double>(rx));
  return RefMod360(a * 180.0 / std::numbers::pi);
}

// The ring index whose angle is nearest to `angle`; the first of equals.
std::size_t RefNearestIndex(const std::vector<double>& angles, double angle) {
  std::size_t best = 0;
  double bestDistance = 1e9;
  for (std::size_t i = 0; i < angles.size(); ++i) {
    const double d = std::abs(angles[i] - angle);
    const double distance = std::min(d, 360.0 - d);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

void RefPlotRingStretch(RefTarget& target, std::int64_t cx, std::int64_t cy,
                        const std::vector<RefOffset>& ring, std::int64_t rx, std::int64_t ry,
                        const RefAngleRange& range, std::uint8_t colour) {
  std::size_t first = 0, count = ring.size();
  if (!range.full) {
    std::vector<double> angles(ring.size());
    for (std::size_t i = 0; i < ring.size(); ++i) angles[i] = RefParametricAngle(ring[i], rx, ry);
    first = RefNearestIndex(angles, range.start);
    const std::size_t last = RefNearestIndex(angles, range.end());
    count = (last + ring.size() - first) % ring.size() + 1;
    // Nearly full arcs whose two ends land on one pixel are the whole ring.
    if (count == 1 && range.sweep > 180) count = ring.size();
  }
  for (std::size_t k = 0; k < count; ++k) {
    const RefOffset& o = ring[(first + k) % ring.size()];
    target.Plot(cx + o.x, cy + o.y, colour);
  }
}

// An ellipse with a zero radius is a straight segment (or a point); the arc is the part
// of it the covered angles reach.
void RefPlotFlatArc(RefTarget& target, std::int64_t cx, std::int64_t cy, std::int64_t rx,
                    std::int64_t ry, const RefAngleRange& range, std::uint8_t colour) {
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
    RefRasterLine(target, cx + from, cy, cx + to, cy, colour);
  } else {
    RefRasterLine(target, cx, cy + from, cx, cy + to, colour);
  }
}

bool RefRadiiDrawable(std::int64_t rx, std::int64_t ry) {
  return rx >= 0 && ry >= 0 && rx <= kRefMaxRadius && ry <= kRefMaxRadius;
}

void RefPlotArc(RefTarget& target, std::int64_t cx, std::int64_t cy, std::int64_t rx,
                std::int64_t ry, const RefAngleRange& range, std::uint8_t colour) {
  if (!target.clip().Touches(cx - rx, cy - ry, cx + rx, cy + ry)) return;
  if (rx == 0 || ry == 0) {
    RefPlotFlatArc(target, cx, cy, rx, ry, range, colour);
    return;
  }
  RefPlotRingStretch(target, cx, cy, RefFullOutline(rx, ry), rx, ry, range, colour);
}

void RefDrawEllipticArc(ScreenPixels& pixels, int x, int y, int startAngle, int endAngle,
                        int xRadius, int yRadius) {
  if (!RefRadiiDrawable(xRadius, yRadius)) return;
  RefTarget target(pixels);
  RefPlotArc(target, target.originX() + x, target.originY() + y, xRadius, yRadius,
             RefArcAngles(startAngle, endAngle), static_cast<std::uint8_t>(DrawingColour()));
}

void RefDrawArc(ScreenPixels& pixels, int x, int y, int startAngle, int endAngle, int radius) {
  RefDrawEllipticArc(pixels, x, y, startAngle, endAngle, radius, radius);
}

void RefDrawCircle(ScreenPixels& pixels, int x, int y, int radius) {
  RefDrawEllipticArc(pixels, x, y, 0, 360, radius, radius);
}

void RefDrawFilledEllipse(ScreenPixels& pixels, int x, int y, int xRadius, int yRadius) {
  if (!RefRadiiDrawable(xRadius, yRadius)) return;
  RefTarget target(pixels);
  const std::int64_t cx = target.originX() + x, cy = target.originY() + y;
  if (!target.clip().Touches(cx - xRadius, cy - yRadius, cx + xRadius, cy + yRadius)) return;
  const RefAngleRange whole{0, 360, true};
  const std::uint8_t outline = static_cast<std::uint8_t>(DrawingColour());
  if (xRadius == 0 || yRadius == 0) {
    RefPlotFlatArc(target, cx, cy, xRadius, yRadius, whole, outline);
    return;
  }
  // Each row is filled out to the outline's widest pixel; the outline then covers its own.
  std::vector<std::int32_t> widest(static_cast<std::size_t>(yRadius) + 1, 0);
  for (const RefOffset& o : RefQuarterOutline(xRadius, yRadius)) {
    widest[o.y] = std::max(widest[o.y], o.x);
  }
  const std::uint8_t inside = static_cast<std::uint8_t>(FillColour());
  for (std::int64_t dy = 0; dy <= yRadius; ++dy) {
    target.Span(cx - widest[dy], cx + widest[dy], cy + dy, inside);
    if (dy != 0) target.Span(cx - widest[dy], cx + widest[dy], cy - dy, inside);
  }
  RefPlotRingStretch(target, cx, cy, RefFullOutline(xRadius, yRadius), xRadius, yRadius, whole,
                     outline);
}

bool StrokedFontSelected() {
  return TextFont() == kTriplexFont || TextFont() == kGothicFont;
}

void RefBitmapText(ScreenPixels& pixels, int x, int y, const std::string& text) {
  RefTarget target(pixels);
  const int scale = std::clamp(TextSize(), 1, 10);
  const std::int64_t width = static_cast<std::int64_t>(text.size()) * 8 * scale;
  const std::int64_t height = 8 * scale;
  std::int64_t left = target.originX() + x;
  if (TextHorizontalJustify() == kCentreText) left -= width / 2;
  if (TextHorizontalJustify() == kRightText) left -= width;
  std::int64_t top = target.originY() + y;
  if (TextVerticalJustify() == kBottomText) top -= height - 1;
  if (TextVerticalJustify() == kCentreTextVertically) top -= height / 2;
  const std::uint8_t colour = static_cast<std::uint8_t>(DrawingColour());
  for (unsigned char c : text) {
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        if (!(fonts::kBitmapGlyphs[c][row] & (0x80 >> column))) continue;
        for (int dy = 0; dy < scale; ++dy) {
          for (int dx = 0; dx < scale; ++dx) {
            target.Plot(left + column * scale + dx, top + row * scale + dy, colour);
          }
        }
      }
    }
    left += 8 * scale;
  }
}

// ---- Drawing both ways.

// Decodes operations as the graphics fuzz target does and draws each on the screen and, for
// the primitives with a reference, on `expected` too. Everything else is drawn once and
// taken over into `expected`.
class Differential {
 public:
  explicit Differential(const std::vector<std::uint8_t>& input)
      : input_(input), in_(input_.data(), input_.size()) {
    fuzzsupport::FreshDevice();
    expected_ = Screen();
  }

  // Runs up to 48 operations; the first difference fails the test with what was drawn.
  void Run(const std::string& name) {
    for (int n = 0; n < 48 && !in_.Empty(); ++n) {
      const std::string what = Step();
      if (std::memcmp(expected_.data(), Screen().data(), expected_.size()) != 0) {
        ADD_FAILURE() << name << ": operation " << n << " (" << what << ") " << FirstDifference();
        return;
      }
      if (!imagesAgree_) {
        ADD_FAILURE() << name << ": operation " << n << " (" << what << ") captured differently";
        return;
      }
    }
  }

 private:
  std::string FirstDifference() const {
    for (std::size_t i = 0; i < expected_.size(); ++i) {
      if (expected_[i] != Screen()[i]) {
        return "differs first at (" + std::to_string(i % kScreenWidth) + ", " +
               std::to_string(i / kScreenWidth) + "): " + std::to_string(Screen()[i]) +
               " instead of " + std::to_string(expected_[i]);
      }
    }
    return "";
  }

  std::vector<std::uint8_t> Capture(int l, int t, int r, int b) {
    std::vector<std::uint8_t> image;
    CaptureImage(l, t, r, b, image);
    if (image != RefCapture(expected_, l, t, r, b)) imagesAgree_ = false;
    return image;
  }

  void TakeOver() { expected_ = Screen(); }

  std::string Step() {
    auto c = [this] { return in_.Coordinate(); };
    switch (in_.Byte() % 23) {
      case 0: {
        const int l = c(), t = c(), r = c(), b = c();
        SetDrawingArea(l, t, r, b, in_.Flag());
        return "viewport";
      }
      case 1:
        SetDrawingColour(c());
        return "colour";
      case 2:
        SetSolidFill(c());
        return "fill colour";
      case 3:
        SetBackgroundColour(c());
        return "background";
      case 4: {
        const int font = c(), size = c();
        SelectFont(font, size);
        return "font";
      }
      case 5: {
        const int h = c(), v = c();
        AlignText(h, v);
        return "alignment";
      }
      case 6: {
        const int reg = c(), r = c(), g = c(), b = c();
        LoadColourRegister(reg, r, g, b);
        const int number = c(), shown = c();
        ShowRegisterForNumber(number, shown);
        c();
        c();
        return "colour table";
      }
      case 7: {
        const int x = c(), y = c(), colour = c();
        SetPixel(x, y, colour);
        TakeOver();
        return "pixel";
      }
      case 8: {
        const int x = c(), y = c();
        PixelAt(x, y);
        return "pixel read";
      }
      case 9: {
        const int x1 = c(), y1 = c(), x2 = c(), y2 = c();
        RefLine(expected_, x1, y1, x2, y2);
        DrawLine(x1, y1, x2, y2);
        return "line (" + std::to_string(x1) + ", " + std::to_string(y1) + ") to (" +
               std::to_string(x2) + ", " + std::to_string(y2) + ")";
      }
      case 10: {
        const int l = c(), t = c(), r = c(), b = c();
        RefRectangle(expected_, l, t, r, b);
        DrawRectangle(l, t, r, b);
        return "rectangle";
      }
      case 11: {
        const int x = c(), y = c(), r = c();
        RefDrawCircle(expected_, x, y, r);
        DrawCircle(x, y, r);
        return "circle";
      }
      case 12: {
        const int x = c(), y = c(), s = c(), e = c(), r = c();
        RefDrawArc(expected_, x, y, s, e, r);
        DrawArc(x, y, s, e, r);
        return "arc";
      }
      case 13: {
        const int x = c(), y = c(), s = c(), e = c(), rx = c(), ry = c();
        RefDrawEllipticArc(expected_, x, y, s, e, rx, ry);
        DrawEllipticArc(x, y, s, e, rx, ry);
        return "elliptic arc " + std::to_string(rx) + " x " + std::to_string(ry) + " from " +
               std::to_string(s) + " to " + std::to_string(e);
      }
      case 14: {
        const int x = c(), y = c(), rx = c(), ry = c();
        RefDrawFilledEllipse(expected_, x, y, rx, ry);
        DrawFilledEllipse(x, y, rx, ry);
        return "filled ellipse";
      }
      case 15: {
        const int x = c(), y = c(), border = c();
        RefFill(expected_, x, y, border);
        FillEnclosedArea(x, y, border);
        return "flood fill (" + std::to_string(x) + ", " + std::to_string(y) + ") border " +
               std::to_string(border);
      }
      case 16:
      case 17: {
        const int x = c(), y = c();
        const std::string text = in_.Text(64);
        if (StrokedFontSelected()) {
          DrawText(x, y, text);
          TakeOver();
          return "stroked text";
        }
        RefBitmapText(expected_, x, y, text);
        DrawText(x, y, text);
        return "bitmap text at (" + std::to_string(x) + ", " + std::to_string(y) + ") size " +
               std::to_string(TextSize());
      }
      case 18:
        RefClearDrawingArea(expected_);
        ClearDrawingArea();
        return "clear viewport";
      case 19: {
        const int x = c(), y = c();
        std::vector<std::uint8_t> image;
        if (in_.Flag()) {
          const int l = c(), t = c(), r = c(), b = c();
          image = Capture(l, t, r, b);
          if (!image.empty() && in_.Flag()) image[in_.Byte() % image.size()] ^= in_.Byte();
        } else {
          const std::string bytes = in_.Text(255);
          image.assign(bytes.begin(), bytes.end());
        }
        RefPaste(expected_, x, y, image);
        PasteImage(x, y, image);
        return "paste at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
      case 20: {
        const int l = c(), t = c(), r = c(), b = c();
        const std::vector<std::uint8_t> image = Capture(l, t, r, b);
        RefPaste(expected_, std::min(l, r), std::min(t, b), image);
        PasteImage(std::min(l, r), std::min(t, b), image);
        return "capture and paste back";
      }
      case 21:
        ClearScreen();
        TakeOver();
        return "clear screen";
      default:
        ResetDrawingState();
        return "reset";
    }
  }

  std::vector<std::uint8_t> input_;
  fuzzsupport::Reader in_;
  ScreenPixels expected_{};
  bool imagesAgree_ = true;
};

// Plain random bytes: every operation, mostly near the screen, now and then extreme.
std::vector<std::uint8_t> RandomBytes(std::mt19937& random) {
  std::uniform_int_distribution<int> byte(0, 255), length(16, 1200);
  std::vector<std::uint8_t> input(static_cast<std::size_t>(length(random)));
  for (std::uint8_t& b : input) b = static_cast<std::uint8_t>(byte(random));
  return input;
}

// Writes the input format's values, for sequences that random bytes rarely make: every text
// size, small viewports, images and fills that cross the viewport's and the screen's edges.
class Encoder {
 public:
  void Op(int op) { bytes_.push_back(static_cast<std::uint8_t>(op)); }
  void Coordinate(int value) {  // -120 .. 775
    bytes_.push_back(static_cast<std::uint8_t>((value + 120) / 4));
    bytes_.push_back(static_cast<std::uint8_t>((value + 120) % 4));
  }
  void Wide(std::int16_t value) {  // any 16-bit value
    bytes_.push_back(224);
    for (int shift : {24, 16, 8, 0}) {
      bytes_.push_back(
          static_cast<std::uint8_t>((static_cast<std::uint16_t>(value) >> shift) & 0xFF));
    }
  }
  void Flag(bool on) { bytes_.push_back(on ? 1 : 0); }
  void Byte(int value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
  std::vector<std::uint8_t> bytes_;
};

std::vector<std::uint8_t> ShapedSequence(std::mt19937& random) {
  auto pick = [&random](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  Encoder e;
  for (int n = 0; n < 48; ++n) {
    switch (pick(0, 10)) {
      case 10: {  // circles, arcs and ellipses, now and then far larger than the screen
        const int op = pick(11, 14);
        e.Op(op);
        e.Coordinate(pick(-100, 700));
        e.Coordinate(pick(-100, 500));
        if (op == 12 || op == 13) {
          e.Coordinate(pick(-120, 775));
          e.Coordinate(pick(-120, 775));
        }
        for (int i = 0; i < (op == 11 || op == 12 ? 1 : 2); ++i) {
          if (pick(0, 40) == 0) {
            e.Wide(static_cast<std::int16_t>(pick(-2, 32767)));
          } else {
            e.Coordinate(pick(-2, 400));
          }
        }
        break;
      }
      case 0: {  // a viewport, often small and near an edge
        const int l = pick(-10, 600), t = pick(-10, 440);
        e.Op(0);
        for (int v : {l, t, l + pick(0, 120), t + pick(0, 90)}) e.Coordinate(v);
        e.Flag(pick(0, 3) != 0);
        break;
      }
      case 1:
        e.Op(pick(1, 3));
        e.Coordinate(pick(0, 15));
        break;
      case 2:
        e.Op(4);
        e.Coordinate(pick(0, 3) == 0 ? kGothicFont : kBitmapFont);
        e.Coordinate(pick(0, 11));
        e.Op(5);
        e.Coordinate(pick(0, 2));
        e.Coordinate(pick(0, 2));
        break;
      case 3: {  // outlines for the fills to stop at
        e.Op(pick(0, 1) ? 10 : 14);
        for (int i = 0; i < 4; ++i) e.Coordinate(pick(-60, 700) / (i < 2 ? 1 : 4));
        break;
      }
      case 4:
        e.Op(15);
        e.Coordinate(pick(-5, 645));
        e.Coordinate(pick(-5, 485));
        e.Coordinate(pick(0, 15));
        break;
      case 5: {
        e.Op(16);
        e.Coordinate(pick(-100, 700));
        e.Coordinate(pick(-100, 500));
        const int length = pick(0, 12);
        e.Byte(length);
        for (int i = 0; i < length; ++i) e.Byte(pick(0, 255));
        break;
      }
      case 6: {  // capture anywhere, paste anywhere, sometimes with a flipped byte
        e.Op(19);
        e.Coordinate(pick(-100, 700));
        e.Coordinate(pick(-60, 500));
        e.Flag(true);
        const int l = pick(-30, 660), t = pick(-30, 500);
        for (int v : {l, t, l + pick(-40, 200), t + pick(-10, 60)}) e.Coordinate(v);
        e.Flag(pick(0, 3) == 0);
        e.Byte(pick(0, 255));
        e.Byte(pick(0, 255));
        break;
      }
      case 7: {
        e.Op(20);
        const int l = pick(-30, 660), t = pick(-30, 500);
        for (int v : {l, t, l + pick(-40, 300), t + pick(-10, 100)}) e.Coordinate(v);
        break;
      }
      case 8:
        e.Op(pick(0, 5) == 0 ? 18 : 9);
        for (int i = 0; i < 4; ++i) e.Coordinate(pick(-100, 700));
        break;
      default:
        e.Op(7);
        e.Coordinate(pick(-2, 641));
        e.Coordinate(pick(-2, 481));
        e.Coordinate(pick(0, 15));
        break;
    }
  }
  return e.bytes_;
}

// ---- Small figures against pictures worked out by hand from the drawing rules, so that a
// fault shared by the production code and the reference above still shows.
//
// Lines: Bresenham, both end points drawn; a step's minor offset is i * minor / major
// rounded, halves away from the start, and a line is walked from its lower end so that
// it and its reverse are the same pixels. Outlines: the midpoint rule, each pixel the one
// nearer the true curve along the axis that is not stepping. Arcs: counter-clockwise
// stretches of that outline, from the pixel whose angle is nearest the start angle to the
// one nearest the end angle, through 0 degrees when start > end. Filled ellipses: each row
// filled out to the outline, the outline drawn over it.
// In the pictures '.' is colour 0, '#' the drawing colour 15 and 'o' the fill colour 9.
struct HandWorkedFigure {
  const char* name;
  std::function<void()> draw;
  int left, top;  // of the picture, which keeps a blank border round the figure
  std::vector<std::string> rows;
};

char PictureChar(int colour) {
  if (colour == 0) return '.';
  if (colour == 15) return '#';
  return colour == 9 ? 'o' : '?';
}

const std::vector<HandWorkedFigure>& HandWorkedFigures() {
  // The pictures stay one row to a line.
  // clang-format off
  static const std::vector<HandWorkedFigure> figures = {
      {"line, shallow", [] { DrawLine(11, 11, 17, 13); }, 10, 10,
       {".........",
        ".##......",
        "...###...",
        "......##.",
        "........."}},
      {"line, shallow, reversed", [] { DrawLine(17, 13, 11, 11); }, 10, 10,
       {".........",
        ".##......",
        "...###...",
        "......##.",
        "........."}},
      {"line, half steps", [] { DrawLine(15, 12, 11, 11); }, 10, 10,
       {".......",
        ".##....",
        "...###.",
        "......."}},
      {"line, steep", [] { DrawLine(12, 11, 11, 14); }, 10, 10,
       {"....",
        "..#.",
        "..#.",
        ".#..",
        ".#..",
        "...."}},
      {"line, rising", [] { DrawLine(16, 11, 11, 14); }, 10, 10,
       {"........",
        "......#.",
        "....##..",
        "..##....",
        ".#......",
        "........"}},
      {"line, one row", [] { DrawLine(14, 11, 11, 11); }, 10, 10,
       {"......",
        ".####.",
        "......"}},
      {"line, one point", [] { DrawLine(11, 11, 11, 11); }, 10, 10,
       {"...",
        ".#.",
        "..."}},
      {"circle, radius 1", [] { DrawCircle(50, 50, 1); }, 48, 48,
       {".....",
        "..#..",
        ".#.#.",
        "..#..",
        "....."}},
      {"circle, radius 2", [] { DrawCircle(50, 50, 2); }, 47, 47,
       {".......",
        "..###..",
        ".#...#.",
        ".#...#.",
        ".#...#.",
        "..###..",
        "......."}},
      {"circle, radius 3", [] { DrawCircle(50, 50, 3); }, 46, 46,
       {".........",
        "...###...",
        "..#...#..",
        ".#.....#.",
        ".#.....#.",
        ".#.....#.",
        "..#...#..",
        "...###...",
        "........."}},
      {"circle, radius 5", [] { DrawCircle(50, 50, 5); }, 44, 44,
       {".............",
        "....#####....",
        "...#.....#...",
        "..#.......#..",
        ".#.........#.",
        ".#.........#.",
        ".#.........#.",
        ".#.........#.",
        ".#.........#.",
        "..#.......#..",
        "...#.....#...",
        "....#####....",
        "............."}},
      {"ellipse, 4 by 2", [] { DrawEllipticArc(50, 50, 0, 360, 4, 2); }, 45, 47,
       {"...........",
        "...#####...",
        "..#.....#..",
        ".#.......#.",
        "..#.....#..",
        "...#####...",
        "..........."}},
      {"ellipse, 2 by 4", [] { DrawEllipticArc(50, 50, 0, 360, 2, 4); }, 47, 45,
       {".......",
        "...#...",
        "..#.#..",
        ".#...#.",
        ".#...#.",
        ".#...#.",
        ".#...#.",
        ".#...#.",
        "..#.#..",
        "...#...",
        "......."}},
      {"arc, 0 to 90", [] { DrawArc(50, 50, 0, 90, 3); }, 49, 46,
       {"......",
        ".##...",
        "...#..",
        "....#.",
        "....#.",
        "......"}},
      {"arc, 30 to 150", [] { DrawArc(50, 50, 30, 150, 5); }, 44, 44,
       {".............",
        "....#####....",
        "...#.....#...",
        "..#.......#..",
        "............."}},
      {"arc, 300 through 0 to 60", [] { DrawArc(50, 50, 300, 60, 5); }, 49, 44,
       {"........",
        "........",
        "....#...",
        ".....#..",
        "......#.",
        "......#.",
        "......#.",
        "......#.",
        "......#.",
        ".....#..",
        "....#...",
        "........",
        "........"}},
      {"elliptic arc, 0 to 180", [] { DrawEllipticArc(50, 50, 0, 180, 4, 2); }, 45, 47,
       {"...........",
        "...#####...",
        "..#.....#..",
        ".#.......#.",
        "..........."}},
      {"filled circle, radius 3", [] { DrawFilledEllipse(50, 50, 3, 3); }, 46, 46,
       {".........",
        "...###...",
        "..#ooo#..",
        ".#ooooo#.",
        ".#ooooo#.",
        ".#ooooo#.",
        "..#ooo#..",
        "...###...",
        "........."}},
      {"filled ellipse, 4 by 2", [] { DrawFilledEllipse(50, 50, 4, 2); }, 45, 47,
       {"...........",
        "...#####...",
        "..#ooooo#..",
        ".#ooooooo#.",
        "..#ooooo#..",
        "...#####...",
        "..........."}},
  };
  // clang-format on
  return figures;
}

TEST(RasterDifferentialTest, SmallFiguresDrawThePixelsWorkedOutByHand) {
  for (const HandWorkedFigure& figure : HandWorkedFigures()) {
    ResetDrawingState();
    ClearScreen();
    SetDrawingColour(15);
    SetSolidFill(9);
    figure.draw();
    std::vector<std::string> drawn;
    std::size_t inPicture = 0;
    for (int row = 0; row < static_cast<int>(figure.rows.size()); ++row) {
      std::string& line = drawn.emplace_back();
      for (int column = 0; column < static_cast<int>(figure.rows[0].size()); ++column) {
        line += PictureChar(PixelAt(figure.left + column, figure.top + row));
        inPicture += line.back() != '.';
      }
    }
    EXPECT_EQ(drawn, figure.rows) << figure.name;
    const auto everywhere = static_cast<std::size_t>(std::count_if(
        Screen().begin(), Screen().end(), [](std::uint8_t colour) { return colour != 0; }));
    EXPECT_EQ(everywhere, inPicture) << figure.name << ": pixels outside its picture";
  }
}

TEST(RasterDifferentialTest, RandomSequencesDrawTheSamePicturesAsThePerPixelCode) {
  std::mt19937 random(20261220);
  for (int sequence = 0; sequence < 300 && !::testing::Test::HasFailure(); ++sequence) {
    Differential(RandomBytes(random)).Run("random bytes " + std::to_string(sequence));
    Differential(ShapedSequence(random)).Run("shaped sequence " + std::to_string(sequence));
  }
}

TEST(RasterDifferentialTest, FuzzSeedsDrawTheSamePicturesAsThePerPixelCode) {
  const std::filesystem::path seeds =
      std::filesystem::path(KOLORIX_SOURCE_DIR) / "tests/fuzz/corpus/graphics";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> input{std::istreambuf_iterator<char>(file), {}};
    Differential(input).Run(entry.path().filename().string());
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace platform
