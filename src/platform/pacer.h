// When a real device may sleep between the game's polls, and for how long. The game polls
// without pause; a device that spun with it would burn a core, one that slept at the wrong
// moment would make a press miss the widget it was meant for. Pure arithmetic on
// milliseconds, so it is tested on a made-up clock.
#pragma once

#include <limits>
#include <optional>

namespace platform {

// A loop that has seen nothing new for kQuietMs waits for the next input, at most
// kIdleWaitMs, and once it has been quiet for kLongQuietMs without a limit (kLongIdleWaitMs
// is infinite), so an idle game wakes only for what a device has due of its own. Input and
// a request to quit end every such wait at once. While a button change is being delivered
// nothing waits: the change is seen by every poll of its hold. Busy stretches give way for a
// moment at least every kMaxRunMs (a browser page runs only then).
class Pacer {
 public:
  static constexpr double kMaxRunMs = 16;
  static constexpr double kQuietMs = 1;
  static constexpr double kIdleWaitMs = 16;
  static constexpr double kLongQuietMs = 250;
  static constexpr double kLongIdleWaitMs = std::numeric_limits<double>::infinity();

  // Called at every poll. `news`: input arrived, a change moved on, the picture changed, a
  // tone switched or a delay ended since the last poll; `delivering`: a button change waits
  // or is held. Returns how long to wait (0: only a moment, without sleeping; infinite: until
  // input; input ends a longer wait early), or nothing when the poll should go on at once.
  // Here in the header: it runs at every poll, and a call could not hand back its answer
  // without a trip through memory.
  std::optional<double> AtPoll(double nowMs, bool news, bool delivering) {
    if (news || delivering) lastNewsMs_ = nowMs;
    const double quietMs = nowMs - lastNewsMs_;
    if (quietMs >= kLongQuietMs) return kLongIdleWaitMs;
    if (quietMs >= kQuietMs) return kIdleWaitMs;
    if (nowMs - lastWaitEndMs_ >= kMaxRunMs) return 0.0;
    return std::nullopt;
  }
  // Every wait, from a poll or not, ends here.
  void Waited(double nowMs) { lastWaitEndMs_ = nowMs; }

 private:
  double lastWaitEndMs_ = 0;
  double lastNewsMs_ = 0;
};

}  // namespace platform
