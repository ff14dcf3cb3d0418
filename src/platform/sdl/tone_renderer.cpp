#include "platform/sdl/tone_renderer.h"

#include <algorithm>

namespace platform::sdl {
namespace {

constexpr std::uint64_t kMicrosPerSecond = 1'000'000;
// A quarter of a millisecond: long enough to take the click out of a switch, short
// enough that a 5 ms tone still sounds as one.
constexpr int kFadeMicros = 250;
// How far the buffers may run ahead of the game or behind it before the mapping starts again.
constexpr std::uint64_t kMaxDriftUs = 40'000;

}  // namespace

bool ToneEventQueue::Push(const ToneEvent& event) {
  std::size_t tail = tail_.load(std::memory_order_relaxed);
  std::size_t next = (tail + 1) % kCapacity;
  if (next == head_.load(std::memory_order_acquire)) return false;
  events_[tail] = event;
  tail_.store(next, std::memory_order_release);
  return true;
}

bool ToneEventQueue::Pop(ToneEvent& event) {
  std::size_t head = head_.load(std::memory_order_relaxed);
  if (head == tail_.load(std::memory_order_acquire)) return false;
  event = events_[head];
  head_.store((head + 1) % kCapacity, std::memory_order_release);
  return true;
}

StreamClock::StreamClock(int sampleRate) : sampleRate_(std::max(sampleRate, 1)) {}

void StreamClock::BeginBuffer(std::uint64_t nowUs, std::uint64_t position, std::size_t frames) {
  bufferStart_ = position;
  std::uint64_t end = position + frames;
  // The event time at which this buffer ends, by the current mapping; once the buffers run
  // too far ahead of the game or behind it, the mapping starts again so that this one ends at
  // the present less the slack.
  std::uint64_t endUs = anchorUs_ + (end - std::min(end, anchorSample_)) * kMicrosPerSecond /
                                        static_cast<std::uint64_t>(sampleRate_);
  const std::uint64_t dueUs = nowUs - std::min(nowUs, kSlackUs);
  std::uint64_t drift = endUs > dueUs ? endUs - dueUs : dueUs - endUs;
  if (!anchored_ || drift > kMaxDriftUs) {
    anchored_ = true;
    anchorSample_ = end;
    anchorUs_ = dueUs;
  }
}

std::uint64_t StreamClock::Place(std::uint64_t timeUs) {
  const auto rate = static_cast<std::int64_t>(sampleRate_);
  const auto micros = static_cast<std::int64_t>(kMicrosPerSecond);
  std::int64_t offsetUs = static_cast<std::int64_t>(timeUs) - static_cast<std::int64_t>(anchorUs_);
  std::int64_t sample = static_cast<std::int64_t>(anchorSample_) + offsetUs * rate / micros;
  const auto start = static_cast<std::int64_t>(bufferStart_);
  if (sample >= start) return static_cast<std::uint64_t>(sample);
  // Too late for its place (the device asked early): it sounds at once, and the mapping moves
  // with it so that the events after it keep their distances exactly. An event from before a
  // stall is merely late; moving the mapping for it would delay everything that follows.
  std::int64_t lateUs = (start - sample) * micros / rate;
  if (lateUs <= static_cast<std::int64_t>(2 * kMaxDriftUs)) {
    anchorSample_ = bufferStart_;
    anchorUs_ = timeUs;
  }
  return bufferStart_;
}

ToneRenderer::ToneRenderer(int sampleRate, int amplitude)
    : sampleRate_(std::max(sampleRate, 1)),
      amplitude_(std::clamp(amplitude, 0, 32767)),
      fadeSamples_(std::max(1, static_cast<int>(std::int64_t{sampleRate_} * kFadeMicros /
                                                static_cast<std::int64_t>(kMicrosPerSecond)))) {}

bool ToneRenderer::Schedule(std::uint64_t sample, int hertz) {
  if (pendingCount_ == kMaxPending) return false;
  if (pendingCount_ > 0) sample = std::max(sample, pending_[pendingCount_ - 1].sample);
  pending_[pendingCount_++] = Pending{sample, hertz};
  return true;
}

void ToneRenderer::Apply(int hertz) {
  // Frequencies at or above half the sample rate cannot be played; they are silence.
  on_ = hertz > 0 && hertz < sampleRate_ / 2;
  if (on_) {
    phaseStep_ = static_cast<std::uint32_t>((std::uint64_t{static_cast<unsigned>(hertz)} << 32) /
                                            static_cast<unsigned>(sampleRate_));
  }
}

std::int16_t ToneRenderer::NextSample() {
  gain_ = on_ ? std::min(gain_ + 1, fadeSamples_) : std::max(gain_ - 1, 0);
  if (gain_ == 0) {
    phase_ = 0;  // every tone starts on a rising edge
    return 0;
  }
  int level = phase_ < 0x80000000u ? amplitude_ : -amplitude_;
  phase_ += phaseStep_;
  return static_cast<std::int16_t>(level * gain_ / fadeSamples_);
}

void ToneRenderer::Render(std::int16_t* out, std::size_t frames) {
  std::size_t next = 0;
  for (std::size_t i = 0; i < frames; ++i, ++position_) {
    while (next < pendingCount_ && pending_[next].sample <= position_) {
      Apply(pending_[next++].hertz);
    }
    out[i] = NextSample();
  }
  std::copy(pending_.begin() + static_cast<std::ptrdiff_t>(next),
            pending_.begin() + static_cast<std::ptrdiff_t>(pendingCount_), pending_.begin());
  pendingCount_ -= next;
}

}  // namespace platform::sdl
