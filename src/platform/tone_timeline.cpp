#include "platform/tone_timeline.h"

namespace platform {

double ToneTimeline::ChainStart(double nowMs) const {
  if (intendedMs_ && nowMs >= *intendedMs_ && nowMs - *intendedMs_ <= kMaxLagMs) {
    return *intendedMs_;
  }
  return nowMs;
}

double ToneTimeline::SleepUntil(double nowMs, double ms) {
  double end = ChainStart(nowMs) + (ms > 0 ? ms : 0);
  intendedMs_ = end;
  return end;
}

double ToneTimeline::SwitchTime(double nowMs) {
  double at = ChainStart(nowMs);
  intendedMs_ = at;
  return at;
}

}  // namespace platform
