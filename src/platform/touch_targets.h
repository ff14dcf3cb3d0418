// Where a finger's press lands. A fingertip covers several millimetres and hides what it
// touches, so a tap that misses every widget is taken to the nearest one within reach; the
// mouse keeps the widgets' exact areas.
//
// The game's widgets test the pointer one after another in their polling loops and tell the
// model each area they test (NoteArea); a pass of a loop notes the same areas in the same
// order, so an area noted a second time starts the next pass. The areas of the last whole
// pass and of the pass under way are the screen's targets: a screen that is left stops
// noting its areas, which are forgotten once the next screen has made a whole pass.
#pragma once

#include <vector>

namespace platform {

// The picture pixels a widget takes a press on, bounds included.
struct TargetArea {
  int left, top, right, bottom;
  bool operator==(const TargetArea&) const = default;
};

struct PicturePosition {
  int x, y;
  bool operator==(const PicturePosition&) const = default;
};

// How far a finger's press reaches to the nearest widget: about a fingertip's radius.
inline constexpr double kTouchReachMm = 7.0;
// CSS pixels per millimetre by the CSS definition (96 per inch), also the fallback for a
// display that reports no size.
inline constexpr double kCssPixelsPerMm = 96.0 / 25.4;

class TouchTargets {
 public:
  void NoteArea(const TargetArea& area);
  // Where a finger's press at `at` lands: `at` itself on a target or with none within
  // `reach` picture pixels, otherwise the centre of the nearest target (the first noted of
  // equally near ones).
  PicturePosition Land(PicturePosition at, double reach) const;

 private:
  std::vector<TargetArea> lastPass_;
  std::vector<TargetArea> thisPass_;
};

}  // namespace platform
