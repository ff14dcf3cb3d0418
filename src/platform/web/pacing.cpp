#include "platform/web/pacing.h"

namespace platform::web {

std::optional<double> Pacer::AtPoll(double nowMs, bool news) {
  if (news) lastNewsMs_ = nowMs;
  double quietMs = nowMs - lastNewsMs_;
  if (quietMs >= kLongQuietMs) return kLongIdleWaitMs;
  if (quietMs >= kQuietMs) return kIdleWaitMs;
  if (nowMs - lastWaitEndMs_ >= kMaxRunMs) return 0.0;
  return std::nullopt;
}

void Pacer::Waited(double nowMs) {
  lastWaitEndMs_ = nowMs;
}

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

}  // namespace platform::web
