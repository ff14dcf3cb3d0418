// At which moments the game's tones are to sound, whatever a device's timers and presents
// cost meanwhile. Pure arithmetic on milliseconds, so it is tested on a made-up clock.
#pragma once

#include <optional>

namespace platform {

// Tone switches are heard at the moments the program meant, not when a late timer or a
// present let it run again: a sleep ends, as far as the sound is concerned, when it was meant to,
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

}  // namespace platform
