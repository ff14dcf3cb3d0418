// The picture as a screen shows it: colour numbers through the colour table into 32-bit
// pixels, and the record of what a screen shows, so that a device converts and presents
// only when something changed. The window and the browser device both use it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/graphics/graphics.h"

namespace platform {

enum class PixelLayout {
  kArgbWords,  // one native 0xAARRGGBB word per pixel (an ARGB8888 texture)
  kRgbaBytes,  // the bytes R, G, B, A in memory order (a canvas's image data)
};

// A rectangle of the picture, in picture pixels.
struct PictureArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PictureArea&) const = default;
};

inline constexpr PictureArea kWholePicture{0, 0, kScreenWidth, kScreenHeight};

// Writes the whole picture, through the colour table as it stands now, into `target`: rows of
// kScreenWidth four-byte pixels, `pitch` bytes apart, every alpha opaque.
void ConvertPicture(std::uint8_t* target, int pitch, PixelLayout layout);
// The same for the pixels of `area` only (clipped to the picture); the rest of `target` stays.
void ConvertArea(std::uint8_t* target, int pitch, PixelLayout layout, PictureArea area);

// Where the picture changed since a screen last showed it, so that a device uploads and
// presents only that: a copy of the shown colour numbers and colour table, compared row by
// row (a few hundred microseconds for the whole picture, far less than sending it).
class ChangedAreas {
 public:
  // The bands of changed rows, each with the columns that changed in it, since the last
  // call (the whole picture at the first call, after Forget() and when a colour changed);
  // the picture as it stands now counts as shown from here on.
  std::vector<PictureArea> Take();
  // The screen shows none of it any more: the next Take() gives the whole picture.
  void Forget() { known_ = false; }

 private:
  bool known_ = false;
  ScreenPixels shown_{};
  std::array<Rgb, 16> table_{};
};

// Which picture a screen shows. The colour table is part of the picture: changing it moves
// the screen generation just as drawing does.
class ShownPicture {
 public:
  // Nothing shown yet, or a pixel or a colour may have changed since.
  bool Outdated() const { return !shownOnce_ || ScreenGeneration() != generation_; }
  bool ShownOnce() const { return shownOnce_; }
  // The picture as it stands now is what the screen shows.
  void Record() {
    shownOnce_ = true;
    generation_ = ScreenGeneration();
  }
  // The screen shows none of it any more (a fresh canvas).
  void Forget() { shownOnce_ = false; }

 private:
  bool shownOnce_ = false;
  std::uint64_t generation_ = 0;
};

}  // namespace platform
