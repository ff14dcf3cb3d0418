// The picture as a screen shows it: colour numbers through the colour table into 32-bit
// pixels, and the record of what a screen shows, so that a device converts and presents
// only when something changed. The window and the browser device both use it.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

namespace platform {

enum class PixelLayout {
  kArgbWords,  // one native 0xAARRGGBB word per pixel (an ARGB8888 texture)
  kRgbaBytes,  // the bytes R, G, B, A in memory order (a canvas's image data)
};

// Writes the whole picture, through the colour table as it stands now, into `target`: rows of
// kScreenWidth four-byte pixels, `pitch` bytes apart, every alpha opaque.
void ConvertPicture(std::uint8_t* target, int pitch, PixelLayout layout);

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
