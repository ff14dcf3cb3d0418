// When the game's polling loops hand the browser its turn, and at which moments their tones
// are to sound. Pure arithmetic on milliseconds, so it can be tested without a browser.
#pragma once

#include <optional>

namespace platform::web {

// The game polls without pause; a browser page runs only while the program waits. Busy
// stretches give way briefly at least every kMaxRunMs so the page stays responsive; a loop
// that has seen nothing new for kQuietMs waits for the next input, at most kIdleWaitMs, and
// once it has been quiet for kLongQuietMs at most kLongIdleWaitMs, so an idle tab uses next
// to no processor. Input ends every such wait at once.
class Pacer {
 public:
  static constexpr double kMaxRunMs = 16;
  static constexpr double kQuietMs = 1;
  static constexpr double kIdleWaitMs = 16;
  static constexpr double kLongQuietMs = 250;
  static constexpr double kLongIdleWaitMs = 100;

  // Called at every poll. `news` means input arrived, the picture changed, a tone switched or
  // a sleep ended since the last poll. Returns how long to wait (0: only a moment; an input ends a
  // longer wait early), or nothing when the poll should go on at once.
  std::optional<double> AtPoll(double nowMs, bool news);
  // Every wait, from a poll or not, ends here.
  void Waited(double nowMs);

 private:
  double lastWaitEndMs_ = 0;
  double lastNewsMs_ = 0;
};

// Tone switches are heard at the moments the program meant, not when a late browser timer
// let it run again: a sleep ends, as far as the sound is concerned, when it was meant to,
// and a chain of sleeps and switches keeps that timeline. Each sound is scheduled a little
// ahead (the audio lookahead), so a lag shorter than that lookahead costs no accuracy.
class ToneTimeline {
 public:
  static constexpr double kMaxLagMs = 30;

  // A sleep of `ms` starting now: returns the real time at which it is over.
  double SleepUntil(double nowMs, double ms);
  // The moment a tone switch made now belongs to.
  double SwitchTime(double nowMs);

 private:
  // The chain's time, when the program's last step was a sleep or a switch that still
  // counts; a lag beyond kMaxLagMs (the program did other work) breaks the chain.
  double ChainStart(double nowMs) const;

  std::optional<double> intendedMs_;
};

}  // namespace platform::web
