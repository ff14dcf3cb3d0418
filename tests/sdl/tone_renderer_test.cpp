#include "platform/sdl/tone_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "sound_samples.h"

namespace platform::sdl {
namespace {

std::vector<std::int16_t> RenderAll(ToneRenderer& renderer, std::size_t frames,
                                    std::size_t chunk = 256) {
  std::vector<std::int16_t> out(frames);
  for (std::size_t done = 0; done < frames; done += chunk) {
    renderer.Render(out.data() + done, std::min(chunk, frames - done));
  }
  return out;
}

// Rising edges (from negative to positive) between `begin` and `end`.
std::vector<std::size_t> RisingEdges(const std::vector<std::int16_t>& s, std::size_t begin,
                                     std::size_t end) {
  std::vector<std::size_t> edges;
  for (std::size_t i = begin + 1; i < end; ++i) {
    if (s[i - 1] < 0 && s[i] > 0) edges.push_back(i);
  }
  return edges;
}

double MeanPeriod(const std::vector<std::size_t>& edges) {
  if (edges.size() < 2) return 0;
  return static_cast<double>(edges.back() - edges.front()) / static_cast<double>(edges.size() - 1);
}

TEST(ToneRendererTest, FiveMillisecondToneGivesFiveMillisecondsOfSound) {
  for (int rate : {44100, 48000}) {
    ToneRenderer renderer(rate);
    const std::size_t start = 1000, length = static_cast<std::size_t>(rate) * 5 / 1000;
    renderer.Schedule(start, 800);
    renderer.Schedule(start + length, 0);
    std::vector<std::int16_t> out = RenderAll(renderer, 4000);
    auto [first, last] = SoundingSpan(out);
    EXPECT_EQ(first, start) << rate;
    // Sound stops when the fade after the switch-off has run out.
    EXPECT_GE(last, start + length);
    EXPECT_LE(last, start + length + static_cast<std::size_t>(renderer.FadeSamples()));
    for (std::size_t i = first; i < last; ++i) ASSERT_NE(out[i], 0) << "gap at " << i;
    // 800 Hz: a rising edge every rate / 800 samples.
    double period = MeanPeriod(RisingEdges(out, first, start + length));
    EXPECT_NEAR(period, rate / 800.0, 1.0) << rate;
  }
}

TEST(ToneRendererTest, FrequencyIsExactOverALongTone) {
  for (int hertz : {1000, 2000, 2100, 3000}) {
    ToneRenderer renderer(44100);
    renderer.Schedule(0, hertz);
    std::vector<std::int16_t> out = RenderAll(renderer, 44100 / 10);
    EXPECT_NEAR(MeanPeriod(RisingEdges(out, 0, out.size())), 44100.0 / hertz, 0.02) << hertz;
  }
}

TEST(ToneRendererTest, ModerateLevelWithAShortFadeAtEachSwitch) {
  ToneRenderer renderer(48000);
  renderer.Schedule(0, 1000);
  renderer.Schedule(4800, 0);
  std::vector<std::int16_t> out = RenderAll(renderer, 6000);
  int peak = 0;
  for (std::int16_t s : out) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_EQ(peak, ToneRenderer::kDefaultAmplitude);
  EXPECT_LE(peak, 32767 / 4);
  int fade = renderer.FadeSamples();
  EXPECT_GE(fade, 4);
  EXPECT_LE(fade, 48);  // at most a millisecond
  // The first sample is quiet and the level climbs to full over the fade.
  EXPECT_LT(std::abs(out[0]), peak / 4);
  EXPECT_EQ(std::abs(out[static_cast<std::size_t>(fade)]), peak);
  for (int i = 1; i <= fade; ++i) {
    EXPECT_GE(std::abs(out[static_cast<std::size_t>(i)]),
              std::abs(out[static_cast<std::size_t>(i - 1)]));
  }
}

TEST(ToneRendererTest, BackToBackTonesChangePitchWithoutAGap) {
  ToneRenderer renderer(48000);
  renderer.Schedule(0, 2000);
  renderer.Schedule(480, 3000);  // no switch-off between them
  renderer.Schedule(960, 0);
  std::vector<std::int16_t> out = RenderAll(renderer, 2000, 100);
  auto [first, last] = SoundingSpan(out);
  EXPECT_EQ(first, 0u);
  EXPECT_GE(last, 960u);
  for (std::size_t i = 0; i < 960; ++i) ASSERT_NE(out[i], 0) << i;
  EXPECT_NEAR(MeanPeriod(RisingEdges(out, 0, 480)), 24.0, 0.5);
  EXPECT_NEAR(MeanPeriod(RisingEdges(out, 480, 960)), 16.0, 0.5);
}

TEST(ToneRendererTest, OffDuringOnAndSwitchesInThePast) {
  ToneRenderer renderer(48000);
  std::vector<std::int16_t> out(200);
  renderer.Render(out.data(), 200);
  // Switches dated before the stream position act at once.
  renderer.Schedule(50, 1000);
  renderer.Render(out.data(), 200);
  EXPECT_NE(out[0], 0);
  renderer.Schedule(450, 0);  // switched off half-way through the next buffer
  renderer.Render(out.data(), 200);
  auto [first, last] = SoundingSpan(out);
  EXPECT_EQ(first, 0u);
  EXPECT_LE(last, 50u + static_cast<std::size_t>(renderer.FadeSamples()));
  EXPECT_GE(last, 50u);
  // A second switch-off, and one with nothing sounding, keep it silent.
  renderer.Schedule(600, 0);
  renderer.Schedule(700, 0);
  renderer.Render(out.data(), 200);
  EXPECT_EQ(SoundingSpan(out).second, 0u);
}

TEST(ToneRendererTest, BufferSizeDoesNotChangeTheSound) {
  auto render = [](std::size_t chunk) {
    ToneRenderer renderer(48000);
    renderer.Schedule(100, 2000);
    renderer.Schedule(580, 0);
    renderer.Schedule(600, 800);
    renderer.Schedule(840, 0);
    return RenderAll(renderer, 2000, chunk);
  };
  std::vector<std::int16_t> whole = render(2000);
  for (std::size_t chunk : {1u, 7u, 256u, 512u}) EXPECT_EQ(render(chunk), whole) << chunk;
}

TEST(ToneRendererTest, ImpossibleFrequenciesAreSilent) {
  for (int hertz : {-5, 24000, 100000}) {
    ToneRenderer renderer(48000);
    renderer.Schedule(0, hertz);
    EXPECT_EQ(SoundingSpan(RenderAll(renderer, 500)).second, 0u) << hertz;
  }
}

// Buffers of 240 frames (5 ms at 48 kHz) asked for at the given times.
struct Callbacks {
  StreamClock clock{48000};
  std::uint64_t position = 0;
  void Buffer(std::uint64_t nowUs) {
    clock.BeginBuffer(nowUs, position, 240);
    position += 240;
  }
};

TEST(StreamClockTest, LengthsStayExactAndLatencyIsAboutOneBuffer) {
  Callbacks c;
  const std::uint64_t t0 = 5'000'000;
  c.Buffer(t0);
  c.Buffer(t0 + 5'000);
  // A tone switched on 1 ms after the second buffer was filled sounds in the third.
  std::uint64_t on = c.clock.Place(t0 + 6'000);
  std::uint64_t off = c.clock.Place(t0 + 11'000);
  EXPECT_EQ(off - on, 240u);
  EXPECT_GE(on, 480u);
  EXPECT_LT(on, 720u);
  // Played from the moment its buffer is asked for, it starts within about 10 ms.
  std::uint64_t bufferCalledUs = t0 + 5'000 * (on / 240);
  std::uint64_t heardUs = bufferCalledUs + (on % 240) * 1'000'000 / 48000;
  EXPECT_LE(heardUs - (t0 + 6'000), 10'000u);
}

TEST(StreamClockTest, JitteryCallbacksKeepTheMapping) {
  Callbacks c;
  const std::uint64_t t0 = 1'000'000;
  c.Buffer(t0);
  std::uint64_t onTime = t0 + 2'000;
  std::uint64_t before = c.clock.Place(onTime);
  const int jitter[] = {3000, -2000, 2500, -1500, 0, 4000, -3000};
  for (int k = 0; k < 7; ++k) {
    c.Buffer(
        static_cast<std::uint64_t>(static_cast<std::int64_t>(t0 + 5'000 * (k + 1)) + jitter[k]));
  }
  // The same event time still maps to the same sample (clamped to the current buffer only
  // when it is already past).
  EXPECT_EQ(before, 240u + (2'000u + StreamClock::kSlackUs) * 48 / 1'000);
  std::uint64_t later = c.clock.Place(t0 + 40'000);
  EXPECT_EQ(later - before, (40'000u - 2'000u) * 48 / 1'000);
}

TEST(StreamClockTest, AStalledDeviceStartsTheMappingAgain) {
  Callbacks c;
  const std::uint64_t t0 = 1'000'000;
  c.Buffer(t0);
  c.Buffer(t0 + 5'000);
  c.Buffer(t0 + 500'000);  // half a second late
  std::uint64_t old = c.clock.Place(t0 + 100'000);
  EXPECT_EQ(old, 480u) << "events from before the stall sound at the start of the buffer";
  std::uint64_t on = c.clock.Place(t0 + 501'000);
  std::uint64_t off = c.clock.Place(t0 + 506'000);
  EXPECT_EQ(off - on, 240u);
  EXPECT_GE(on, 720u);
  EXPECT_LT(on, 960u);
}

TEST(StreamClockTest, ADeviceThatAsksEarlyStillGetsExactLengths) {
  // 256-frame buffers (5.33 ms) asked for every 5 ms, as SDL's disk driver does: the
  // mapping runs ahead of the game, and events arrive late for their places.
  StreamClock clock(48000);
  std::uint64_t position = 0;
  const std::uint64_t t0 = 1'000'000;
  std::vector<std::uint64_t> onSamples, offSamples;
  for (int k = 0; k < 400; ++k) {
    std::uint64_t now = t0 + 5'000 * static_cast<std::uint64_t>(k);
    clock.BeginBuffer(now, position, 256);
    if (k % 50 == 10) {
      // A 10 ms tone that began 1.5 ms before this buffer was asked for and ended since.
      onSamples.push_back(clock.Place(now - 11'500));
      offSamples.push_back(clock.Place(now - 1'500));
    }
    position += 256;
  }
  ASSERT_EQ(onSamples.size(), 8u);
  for (std::size_t i = 0; i < onSamples.size(); ++i) {
    EXPECT_EQ(offSamples[i] - onSamples[i], 480u) << i;
  }
}

TEST(ToneEventQueueTest, KeepsOrderAndDropsWhenFull) {
  ToneEventQueue queue;
  int accepted = 0;
  for (int i = 0; i < 300; ++i) accepted += queue.Push(ToneEvent{static_cast<std::uint64_t>(i), i});
  EXPECT_EQ(accepted, 255);
  ToneEvent e;
  for (int i = 0; i < 255; ++i) {
    ASSERT_TRUE(queue.Pop(e));
    EXPECT_EQ(e.hertz, i);
  }
  EXPECT_FALSE(queue.Pop(e));
  EXPECT_TRUE(queue.Push(ToneEvent{1, 2}));
  EXPECT_TRUE(queue.Pop(e));
  EXPECT_EQ(e.hertz, 2);
}

}  // namespace
}  // namespace platform::sdl
