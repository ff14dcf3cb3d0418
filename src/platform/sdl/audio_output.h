// The speaker: an SDL audio device whose callback renders the tone events the game sends.
// Without an audio device every call still works and nothing is heard.
#pragma once

#include <SDL_audio.h>

#include <cstdint>
#include <memory>

#include "platform/sdl/tone_renderer.h"

namespace platform::sdl {

class AudioOutput {
 public:
  AudioOutput() = default;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;
  ~AudioOutput();

  // Starts the audio subsystem once, which can take a tenth of a second, so that opening a
  // stream later is quick. False when there is none.
  bool Prepare();
  // Opens a stream when none is open; false when there is no audio device (then it is not
  // tried again).
  bool Open();
  // Closes the stream: an open one wakes its thread some 190 times a second and keeps the
  // sound server and the sound card awake. Open() makes a new one.
  void Close();
  bool Playing() const { return device_ != 0; }
  // After a failed open, shuts the audio subsystem down, which can take a tenth of a second
  // (SDL joins its device-watching thread), so it is left for a moment when the game waits.
  void ReleaseIfSilent();
  int SampleRate() const { return sampleRate_; }

  // Switches the tone to `hertz` (0 = off) as of `timeUs` on the MonotonicMicros() clock.
  void Switch(std::uint64_t timeUs, int hertz);

 private:
  static void Callback(void* self, Uint8* stream, int length);
  void Fill(std::int16_t* out, std::size_t frames);

  bool failed_ = false;
  bool subsystemUp_ = false;
  SDL_AudioDeviceID device_ = 0;
  int sampleRate_ = 0;
  ToneEventQueue queue_;
  // Touched only by the callback once the device runs.
  std::unique_ptr<ToneRenderer> renderer_;
  std::unique_ptr<StreamClock> clock_;
};

// Microseconds on a steady clock shared by the game's thread and the audio callback.
std::uint64_t MonotonicMicros();

}  // namespace platform::sdl
