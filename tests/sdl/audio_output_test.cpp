// The audio device through SDL's disk driver, which writes the stream to a file instead of
// a sound card, at the pace of a real one.
#include "platform/sdl/audio_output.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

#include "sound_samples.h"

namespace platform::sdl {
namespace {

std::vector<std::int16_t> ReadSamples(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

TEST(AudioOutputTest, DiskDriverRecordsAFiveMillisecondTone) {
  std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("kolorix-audio-" + std::to_string(getpid()));
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  int rate = 0;
  {
    AudioOutput audio;
    ASSERT_TRUE(audio.Open()) << SDL_GetError();
    rate = audio.SampleRate();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::uint64_t on = MonotonicMicros();
    audio.Switch(on, 800);
    audio.Switch(on + 5'000, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  SDL_Quit();
  std::vector<std::int16_t> samples = ReadSamples(file);
  std::filesystem::remove(file);
  ASSERT_GT(rate, 0);
  const auto [first, last] = SoundingSpan(samples);
  ASSERT_LT(first, samples.size()) << "nothing was played";
  double lengthMs = static_cast<double>(last - first) * 1000.0 / rate;
  EXPECT_GE(lengthMs, 5.0);
  EXPECT_LE(lengthMs, 5.5);
  // 800 Hz: a rising edge every rate / 800 samples.
  std::vector<std::size_t> edges;
  for (std::size_t i = first + 1; i < last; ++i) {
    if (samples[i - 1] < 0 && samples[i] > 0) edges.push_back(i);
  }
  ASSERT_GE(edges.size(), 3u);
  double period = static_cast<double>(edges.back() - edges.front()) / (edges.size() - 1);
  EXPECT_NEAR(period, rate / 800.0, 1.0);
  // The tone starts about 30 ms into the stream: not lost, not long delayed.
  double startMs = static_cast<double>(first) * 1000.0 / rate;
  EXPECT_GE(startMs, 20.0);
  EXPECT_LE(startMs, 30.0 + 40.0);
}

// After the stream was closed for silence, the next tone opens a new one and still starts
// within 15 ms of the call, for its full length. The disk driver writes each buffer at the
// pace of a sound card and starts its file anew with every stream, so the first sound in
// the file, plus the time the opening took, is the delay a listener hears.
TEST(AudioOutputTest, AToneAfterTheStreamWasClosedStartsPromptlyAndLastsItsLength) {
  std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("kolorix-reopen-" + std::to_string(getpid()));
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  int rate = 0;
  double openMs = 0;
  {
    AudioOutput audio;
    ASSERT_TRUE(audio.Prepare()) << SDL_GetError();
    ASSERT_TRUE(audio.Open()) << SDL_GetError();
    audio.Switch(MonotonicMicros(), 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    audio.Switch(MonotonicMicros(), 0);
    audio.Close();
    EXPECT_FALSE(audio.Playing());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // What the window device does for a click tone: switch on, 10 ms, off.
    const std::uint64_t on = MonotonicMicros();
    ASSERT_TRUE(audio.Open());
    openMs = static_cast<double>(MonotonicMicros() - on) / 1000.0;
    audio.Switch(on, 2000);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    audio.Switch(on + 10'000, 0);
    rate = audio.SampleRate();
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
  }
  SDL_Quit();
  std::vector<std::int16_t> samples = ReadSamples(file);
  std::filesystem::remove(file);
  ASSERT_GT(rate, 0);
  const auto [first, last] = SoundingSpan(samples);
  ASSERT_LT(first, samples.size()) << "the tone after the reopening was not played";
  const double startMs = openMs + static_cast<double>(first) * 1000.0 / rate;
  const double lengthMs = static_cast<double>(last - first) * 1000.0 / rate;
  EXPECT_LE(startMs, 15.0) << "opened in " << openMs << " ms";
  EXPECT_GE(lengthMs, 10.0);
  EXPECT_LE(lengthMs, 10.5);
  std::printf("reopened stream: tone after %.1f ms (opening %.1f ms), %.2f ms long\n", startMs,
              openMs, lengthMs);
}

TEST(AudioOutputTest, NoAudioDeviceMeansSilenceNotFailure) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioOutput audio;
  EXPECT_FALSE(audio.Open());
  EXPECT_FALSE(audio.Playing());
  audio.Switch(MonotonicMicros(), 1000);  // still safe to call
  audio.Switch(MonotonicMicros(), 0);
  SDL_Quit();
}

}  // namespace
}  // namespace platform::sdl
