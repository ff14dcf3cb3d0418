#include "platform/touch_targets.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace platform {
namespace {

double Distance(const TargetArea& area, PicturePosition at) {
  const int dx = std::max({area.left - at.x, 0, at.x - area.right});
  const int dy = std::max({area.top - at.y, 0, at.y - area.bottom});
  return std::hypot(dx, dy);
}

}  // namespace

void TouchTargets::NoteArea(const TargetArea& area) {
  if (std::find(thisPass_.begin(), thisPass_.end(), area) != thisPass_.end()) {
    lastPass_ = std::move(thisPass_);
    thisPass_.clear();
  }
  thisPass_.push_back(area);
}

PicturePosition TouchTargets::Land(PicturePosition at, double reach) const {
  const TargetArea* nearest = nullptr;
  double nearestDistance = reach;
  for (const auto* pass : {&lastPass_, &thisPass_}) {
    for (const TargetArea& area : *pass) {
      const double distance = Distance(area, at);
      if (distance == 0) return at;
      if (distance <= nearestDistance && (nearest == nullptr || distance < nearestDistance)) {
        nearest = &area;
        nearestDistance = distance;
      }
    }
  }
  if (nearest == nullptr) return at;
  return {(nearest->left + nearest->right) / 2, (nearest->top + nearest->bottom) / 2};
}

}  // namespace platform
