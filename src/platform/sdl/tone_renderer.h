// The speaker as the audio callback plays it: tone on/off events stamped with the time the
// game made them, placed at the matching sample of the stream and rendered as a square
// wave. Pure code: the audio device only feeds it buffers.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace platform::sdl {

struct ToneEvent {
  std::uint64_t timeUs = 0;  // when the game switched the tone
  int hertz = 0;             // 0 switches it off
};

// Hands events from the game's thread to the audio callback without locks: one producer,
// one consumer. A full queue drops the new event; the game never waits for sound.
class ToneEventQueue {
 public:
  bool Push(const ToneEvent& event);
  bool Pop(ToneEvent& event);

 private:
  static constexpr std::size_t kCapacity = 256;
  std::array<ToneEvent, kCapacity> events_{};
  std::atomic<std::size_t> head_{0};  // next to read, owned by the consumer
  std::atomic<std::size_t> tail_{0};  // next to write, owned by the producer
};

// Maps event times to sample positions of the stream. Each buffer the device asks for is
// taken to cover the stretch of event time that ends a few milliseconds before now, so sound
// follows the game by about one buffer and that slack; consecutive buffers cover consecutive
// stretches, which keeps every tone's length exact. An event that arrives too late for its place
// sounds at once and moves the mapping along; when sound lags too far behind (a stalled device) the
// mapping starts again from the present buffer.
class StreamClock {
 public:
  // Each buffer ends this far behind the present. The game switches a tone off right after
  // its pause, a little after the time it stamps; with this slack the switch still reaches
  // its own sample instead of the next buffer's start, so a tone lasts its length.
  static constexpr std::uint64_t kSlackUs = 3'000;

  explicit StreamClock(int sampleRate);

  // Called at the start of each buffer: it begins at stream sample `position`, holds
  // `frames` samples and is being filled at time `nowUs`.
  void BeginBuffer(std::uint64_t nowUs, std::uint64_t position, std::size_t frames);
  // The stream sample at which an event of this time sounds; never before the buffer.
  // Events must come in the order of their times.
  std::uint64_t Place(std::uint64_t timeUs);

 private:
  int sampleRate_;
  bool anchored_ = false;
  std::uint64_t anchorUs_ = 0;
  std::uint64_t anchorSample_ = 0;
  std::uint64_t bufferStart_ = 0;
};

// A square wave switched on and off at given samples, with a short linear fade at each
// switch so that starting and stopping do not click.
class ToneRenderer {
 public:
  static constexpr int kDefaultAmplitude = 6000;  // about a fifth of full scale

  ToneRenderer(int sampleRate, int amplitude = kDefaultAmplitude);

  // Switches to `hertz` (0 = off) at stream sample `sample`; a sample already rendered
  // means at once. Samples must come in order. Returns false when too many are pending.
  bool Schedule(std::uint64_t sample, int hertz);
  // Renders the next `frames` samples of the stream.
  void Render(std::int16_t* out, std::size_t frames);
  // Samples rendered so far.
  std::uint64_t Position() const { return position_; }
  // Samples a fade takes.
  int FadeSamples() const { return fadeSamples_; }

 private:
  void Apply(int hertz);
  std::int16_t NextSample();

  static constexpr std::size_t kMaxPending = 64;
  struct Pending {
    std::uint64_t sample;
    int hertz;
  };

  int sampleRate_;
  int amplitude_;
  int fadeSamples_;
  std::array<Pending, kMaxPending> pending_{};
  std::size_t pendingCount_ = 0;
  std::uint64_t position_ = 0;
  std::uint32_t phase_ = 0;
  std::uint32_t phaseStep_ = 0;  // per sample, 2^32 = one period
  bool on_ = false;
  int gain_ = 0;  // 0 to fadeSamples_
};

}  // namespace platform::sdl
