#include "platform/pacer.h"

namespace platform {

std::optional<double> Pacer::AtPoll(double nowMs, bool news, bool delivering) {
  if (news || delivering) lastNewsMs_ = nowMs;
  const double quietMs = nowMs - lastNewsMs_;
  if (quietMs >= kLongQuietMs) return kLongIdleWaitMs;
  if (quietMs >= kQuietMs) return kIdleWaitMs;
  if (nowMs - lastWaitEndMs_ >= kMaxRunMs) return 0.0;
  return std::nullopt;
}

void Pacer::Waited(double nowMs) {
  lastWaitEndMs_ = nowMs;
}

}  // namespace platform
