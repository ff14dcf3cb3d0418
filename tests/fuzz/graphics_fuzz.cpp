// The graphics layer under arbitrary sequences of operations with arbitrary coordinates,
// radii, angles, colours, fonts, viewports, texts and images. Besides what the sanitizers
// catch (a write outside the picture, an overflow), every drawing operation must leave the
// pixels outside the active clip rectangle alone and keep every pixel a colour number
// 0-15. A hang shows as the fuzzer's timeout.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {

using fuzzsupport::Reader;

constexpr int kMostOperations = 48;

struct Rect {
  int left, top, right, bottom;
};

// Where drawing may land now: the viewport when clipping is on, else the whole screen.
Rect ActiveClip() {
  const platform::DrawingArea v = platform::CurrentDrawingArea();
  if (v.clip) return {v.left, v.top, v.right, v.bottom};
  return {0, 0, platform::MaxX(), platform::MaxY()};
}

// The high four bits of every pixel gathered 64 pixels a step: a loop of one comparison
// per pixel is most of an input's time under the fuzzer's comparison tracing.
bool AllColourNumbers() {
  const platform::ScreenPixels& screen = platform::Screen();
  static_assert(sizeof screen % 64 == 0);
  std::uint64_t high = 0;
  for (std::size_t i = 0; i < screen.size(); i += 64) {
    for (std::size_t k = 0; k < 64; k += 8) {
      std::uint64_t word;
      std::memcpy(&word, screen.data() + i + k, sizeof word);
      high |= word;
    }
  }
  return (high & 0xF0F0F0F0F0F0F0F0) == 0;
}

// An image of any shape: captured from the screen (often the right size for its header),
// or made of the input's bytes (mostly not).
std::vector<std::uint8_t> Image(Reader& in) {
  std::vector<std::uint8_t> image;
  if (in.Flag()) {
    platform::CaptureImage(in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate(),
                           image);
    if (!image.empty() && in.Flag()) image[in.Byte() % image.size()] ^= in.Byte();
  } else {
    const std::string bytes = in.Text(255);
    image.assign(bytes.begin(), bytes.end());
  }
  return image;
}

// The picture before the operation at hand. It is kept equal to the screen between
// operations by copying only what an operation may have changed: the clip rectangle after a
// drawing operation (the rest has just been checked to be unchanged), the whole picture after
// any other that moved the screen generation. (A change that does not move it shows at the next
// check.)
platform::ScreenPixels before;

// One operation; false for those that only set state and need no check.
bool Draw(Reader& in) {
  switch (in.Byte() % 23) {
    case 0:
      platform::SetDrawingArea(in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate(),
                               in.Flag());
      return false;
    case 1:
      platform::SetDrawingColour(in.Coordinate());
      return false;
    case 2:
      platform::SetSolidFill(in.Coordinate());
      return false;
    case 3:
      platform::SetBackgroundColour(in.Coordinate());
      return false;
    case 4:
      platform::SelectFont(in.Coordinate(), in.Coordinate());
      return false;
    case 5:
      platform::AlignText(in.Coordinate(), in.Coordinate());
      return false;
    case 6:
      platform::LoadColourRegister(in.Coordinate(), in.Coordinate(), in.Coordinate(),
                                   in.Coordinate());
      platform::ShowRegisterForNumber(in.Coordinate(), in.Coordinate());
      platform::ColourComponents(in.Coordinate());
      platform::ColourRgb(in.Coordinate());
      return false;
    case 7:
      platform::SetPixel(in.Coordinate(), in.Coordinate(), in.Coordinate());
      return true;
    case 8:
      platform::PixelAt(in.Coordinate(), in.Coordinate());
      return false;
    case 9:
      platform::DrawLine(in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate());
      return true;
    case 10:
      platform::DrawRectangle(in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate());
      return true;
    case 11:
      platform::DrawCircle(in.Coordinate(), in.Coordinate(), in.Coordinate());
      return true;
    case 12:
      platform::DrawArc(in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate(),
                        in.Coordinate());
      return true;
    case 13:
      platform::DrawEllipticArc(in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate(),
                                in.Coordinate(), in.Coordinate());
      return true;
    case 14:
      platform::DrawFilledEllipse(in.Coordinate(), in.Coordinate(), in.Coordinate(),
                                  in.Coordinate());
      return true;
    case 15:
      platform::FillEnclosedArea(in.Coordinate(), in.Coordinate(), in.Coordinate());
      return true;
    case 16:
    case 17: {
      const int x = in.Coordinate(), y = in.Coordinate();
      const std::string text = in.Text(64);
      FUZZ_CHECK(platform::MeasureTextWidth(text) >= 0 && platform::MeasureTextHeight(text) >= 0);
      platform::DrawText(x, y, text);
      return true;
    }
    case 18:
      platform::ClearDrawingArea();
      return true;
    case 19: {
      const int x = in.Coordinate(), y = in.Coordinate();
      platform::PasteImage(x, y, Image(in));
      return true;
    }
    case 20: {
      const int l = in.Coordinate(), t = in.Coordinate(), r = in.Coordinate(), b = in.Coordinate();
      std::vector<std::uint8_t> image;
      platform::CaptureImage(l, t, r, b, image);
      FUZZ_CHECK(image.size() == platform::ImageByteCount(l, t, r, b));
      // Put back where it came from, a captured picture changes nothing (`before` is the
      // picture as this operation found it).
      platform::PasteImage(std::min(l, r), std::min(t, b), image);
      FUZZ_CHECK(platform::Screen() == before);
      return false;
    }
    case 21:
      platform::ClearScreen();
      return false;
    default:
      platform::ResetDrawingState();
      return false;
  }
}

// One copy from the clip's first pixel to its last: what lies between its rows is the same
// on both sides already.
void TakeClip(const Rect& clip) {
  const std::size_t from = static_cast<std::size_t>(clip.top) * platform::kScreenWidth + clip.left;
  const std::size_t to =
      static_cast<std::size_t>(clip.bottom) * platform::kScreenWidth + clip.right;
  std::memcpy(before.data() + from, platform::Screen().data() + from, to - from + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::FreshDevice();
  before = platform::Screen();
  Reader in(data, size);
  for (int n = 0; n < kMostOperations && !in.Empty(); ++n) {
    const Rect clip = ActiveClip();
    const std::uint64_t generation = platform::ScreenGeneration();
    if (Draw(in)) {
      FUZZ_CHECK(fuzzsupport::SameOutside(before, clip.left, clip.top, clip.right, clip.bottom));
      TakeClip(clip);
    } else if (platform::ScreenGeneration() != generation) {
      before = platform::Screen();
    }
    // Whatever was asked, the viewport stays a rectangle on the screen.
    const platform::DrawingArea v = platform::CurrentDrawingArea();
    FUZZ_CHECK(v.left >= 0 && v.top >= 0 && v.left <= v.right && v.top <= v.bottom &&
               v.right <= platform::MaxX() && v.bottom <= platform::MaxY());
  }
  FUZZ_CHECK(AllColourNumbers());
  return 0;
}
